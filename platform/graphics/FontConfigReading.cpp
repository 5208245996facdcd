/*
 * Runs fontconfig's initialisation on a background thread, joined on destruction.
 */
#include "graphics/FontConfigReading.h"

#include <fontconfig/fontconfig.h>

TFontConfigReading::TFontConfigReading() : FThread([] { FcInit(); }) {}

TFontConfigReading::~TFontConfigReading() {
  if (FThread.joinable()) FThread.join();
}
