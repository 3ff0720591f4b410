#pragma once

#include <QList>

class DubTableWidget;

// Rows whose spoken words changed after they were dubbed, on every dubbing page.
namespace redubnotice {

// Their status cells (none without a table) read undubbed again, and the user is told they need
// dubbing again. Nothing for no rows.
void show(DubTableWidget *table, const QList<int> &rows);

}  // namespace redubnotice
