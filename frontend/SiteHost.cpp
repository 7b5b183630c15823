// The site host the game was built with, in a file of its own: the e2e tests
// link a game whose site is on loopback by compiling this file again with
// another FROTHLET_SITE_HOST.
#include "frontend/WebSite.h"

#ifndef FROTHLET_SITE_HOST
#define FROTHLET_SITE_HOST ""
#endif

namespace web {

std::string siteHost()
{
    return FROTHLET_SITE_HOST;
}

}  // namespace web
