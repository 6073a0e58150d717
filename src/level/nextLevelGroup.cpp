/*
 * Registers the component, whose behaviour is all inline in its header.
 */
#include "level/nextLevelGroup.h"

TW_COMPONENT(nextLevelGroup);
