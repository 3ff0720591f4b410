/*
 * Binds a section record item to the subtitles bus.
 */
#include "views/subtitles/subtitlerecorditem.h"

#include "bus/subtitlesbus.h"

SubtitleRecordItem::SubtitleRecordItem(QWidget *parent) : SectionRecordItem(subtitlesBus, parent) {}
