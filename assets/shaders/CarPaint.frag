// Car paint: the lit surface under a name of its own, so the race setup's car shader list picks out the materials that take a car's colour.
#include "lit.frag"
