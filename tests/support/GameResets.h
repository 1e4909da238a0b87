#pragma once

// What the game above the engine, the platform and the SDK keeps from one case to the next, put back by the
// test main (TestMain.cpp) between cases. The SDK's thread-sanitized build has no game: it links
// NoGameResets.cpp instead of GameResets.cpp.
namespace tests {

// Before the engine's scene goes.
void ResetGameBeforeEngine();
// After the engine, the platform and the SDK's ad side are reset.
void ResetGameAfterEngine();

}  // namespace tests
