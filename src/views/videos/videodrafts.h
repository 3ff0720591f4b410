#pragma once

class DraftTable;

// The video section's draft table, veskai_videos.
const DraftTable &video_drafts();
