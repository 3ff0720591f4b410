#pragma once

class DraftTable;

// The subtitle section's draft table, veskai_subtitles.
const DraftTable &subtitle_drafts();
