#include "engine/WebRequest.h"

namespace engine {

void WebRequest::AdvanceAll() {}

}  // namespace engine
