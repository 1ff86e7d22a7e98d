// Car windows: the glass surface under a name of its own, never painted.
#include "glass.vert"
