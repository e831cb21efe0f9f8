// Placeholder until this part of the generator lands.
#include "Content.h"

namespace content {

void WriteImages(const std::string& dataDir) { (void)dataDir; }
void WriteIcons(const std::string& dir) { (void)dir; }

} // namespace content
