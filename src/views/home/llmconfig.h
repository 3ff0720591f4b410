#pragma once

#include <QVariantMap>

// The language-model defaults built into the program: the vendors with their models, and the
// default translation and proofreading prompts. The developer build adds the local model.
QVariantMap builtin_llmconfig(bool developerBuild);
