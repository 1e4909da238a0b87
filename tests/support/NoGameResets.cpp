// The SDK's thread-sanitized test build: no game above the SDK, so nothing of it to reset.

#include "support/GameResets.h"

namespace tests {

void ResetGameBeforeEngine() {}
void ResetGameAfterEngine() {}

}  // namespace tests
