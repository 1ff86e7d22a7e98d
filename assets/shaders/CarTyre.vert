// Tyres, rims and trim of cars: lit, never painted.
#include "lit.vert"
