// Windows and other see-through surfaces: the lit vertex stage.
#include "lit.vert"
