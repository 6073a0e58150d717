/*
 * Registers the shadow component, whose whole behaviour is in the header.
 */
#include "mechanisms/ballShadowScript.h"

TW_COMPONENT(ballShadowScript);
