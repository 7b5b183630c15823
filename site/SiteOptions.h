// frothlet-site's command line.
#pragma once

#include <string>

#include "site/SiteServer.h"

namespace site {

enum class OptionsOutcome { Run, Help, Version, Bad };

// Fills `config` from the arguments; on Bad, `problem` says what is wrong.
OptionsOutcome parseOptions(int argc, char** argv, SiteConfig& config, std::string& problem);
std::string helpText();
const char* siteVersion();

}  // namespace site
