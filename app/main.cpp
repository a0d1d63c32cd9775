#include "app/tavr2.h"

int main(int argc, char** argv) { return RunTavr2(argc, argv); }
