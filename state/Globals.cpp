/*
 * A 1024 by 768 logical view, with no reset pending at start.
 */
#include "state/Globals.h"

int viewWidth = 1024;
int viewHeight = 768;
bool resetPending = false;
