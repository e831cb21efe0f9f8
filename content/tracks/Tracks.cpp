// Placeholder until this part of the generator lands.
#include "Content.h"

namespace content {

void WriteTracks(const std::string& dataDir) { (void)dataDir; }
int CheckData(const std::string& dataDir) {
    (void)dataDir;
    return 0;
}

} // namespace content
