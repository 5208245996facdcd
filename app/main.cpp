// Program entry. The start sequence lives with the windows; see TypeWriterMain.
int TypeWriterMain(int argc, char** argv);

int main(int argc, char** argv) { return TypeWriterMain(argc, argv); }
