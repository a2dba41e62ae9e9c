#pragma once

// The library is built with hidden symbols; only the host's entry points are visible.
#define PA_EXPORT extern "C" __attribute__((visibility("default")))
