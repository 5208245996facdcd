// Shows the menus TBmpMenus generates for every menu style and layout option.
#include <cstdio>

#include "StyleMenusForm.h"
#include "controls/Forms.h"

int main(int argc, char** argv) {
  String why;
  if (!TApplication::DisplayAvailable(why)) {
    std::fprintf(stderr, "stylemenus: %s\n", why.c_str());
    return 1;
  }
  Application->Initialize(argc, argv);
  Application->SetTitle("Style menus");
  TStyleMenusForm* form = nullptr;
  Application->CreateForm(form);
  Application->Run();
  return 0;
}
