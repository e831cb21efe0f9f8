// Placeholder until this part of the generator lands.
#include "Content.h"

namespace content {

void WriteSounds(const std::string& dataDir) { (void)dataDir; }

} // namespace content
