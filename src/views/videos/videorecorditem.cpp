/*
 * Binds a section record item to the videos bus.
 */
#include "views/videos/videorecorditem.h"

#include "bus/videosbus.h"

VideoRecordItem::VideoRecordItem(QWidget *parent) : SectionRecordItem(videosBus, parent) {}
