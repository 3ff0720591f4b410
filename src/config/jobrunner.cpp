#include "config/jobrunner.h"

GlobalJobManager &globalJobManager()
{
    static GlobalJobManager instance;
    return instance;
}
