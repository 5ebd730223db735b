// The handshake that tells a chart plug-in from an arbitrary library: a fixed
// transformation of 32 bytes, the same in every plug-in and every loader.
#pragma once

#define PLUG_HANDSHAKE_SIZE 32

// Transforms the block in place. Uses no other state, so a loader computes
// the answer it expects from the same challenge.
void PlugHandshake(unsigned char* block);
