#pragma once

#include <QString>

// The maker's web service used by the packaged build, and its web site.
QString makerServiceHost();
QString makerWebSite();
// The model hub the packaged build downloads engine packs from.
QString modelHubHost();
