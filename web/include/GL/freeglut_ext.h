// freeglut's extension header for the browser build, with just the entry points web/ supplies.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void glutBitmapString(void* font, const unsigned char* string);

#ifdef __cplusplus
}
#endif
