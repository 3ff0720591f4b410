#pragma once

class DraftTable;

// The dubbing section's draft table, veskai_dubs.
const DraftTable &dub_drafts();
