// Chicane: the program's entry. Everything happens in the app layer's runner.
#include "platform/app/Runner.h"

int main(int argc, char** argv) { return chicane::RunChicane(argc, argv); }
