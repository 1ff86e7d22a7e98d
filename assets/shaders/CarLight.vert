// Car lamps: lit with emission ("_EmissionColor"), never painted.
#include "lit.vert"
