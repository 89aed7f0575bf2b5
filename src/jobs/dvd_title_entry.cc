#include "jobs/dvd_title_entry.h"
