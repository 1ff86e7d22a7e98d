// Particles (tyre smoke, sparks): unlit vertex colour, blended over what is behind, both sides drawn.
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma queue transparent
#include "unlit.frag"
