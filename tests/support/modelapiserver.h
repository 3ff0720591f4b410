#pragma once

// The chat stand-in as the language-model web API the program's settings name, with a web key
// stored, for the server's life: what the translation and proofreading page tests start from.
#include "support/chatserver.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/webapisettings.h"

namespace testsupport {

class ModelApiServer final : public ChatServer {
public:
    ModelApiServer()
    {
        serveAsModelApi();
        RegWindowSettings.setValueDecode(QString::fromLatin1(settingkeys::deepseekapi), QStringLiteral("sk-test-key"));
    }
    // The settings name no server again, whichever reader a test put in between.
    ~ModelApiServer() { webapi_settings::setReader({}); }
    ModelApiServer(const ModelApiServer &) = delete;
    ModelApiServer &operator=(const ModelApiServer &) = delete;
};

}  // namespace testsupport
