#include "config/voicesdata.h"

VoicesListData &voicesListData()
{
    static VoicesListData data;
    return data;
}
