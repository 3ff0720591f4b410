#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class DraftTable;

// What every workflow page's init_iteminfo reads first: the draft as stored now. An empty vid and
// a draft the table no longer holds are refused with the page message that says so.
std::optional<QVariantMap> read_workflow_record(const DraftTable &table, const QString &vid);
