// Particles (tyre smoke, sparks): unlit vertex colour, blended over what is behind, both sides drawn.
#include "unlit.vert"
