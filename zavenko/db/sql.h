// The whole database layer in one include: connections, records, table handles, schema.
#pragma once

#include "zavenko/db/database.h"
#include "zavenko/db/record.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
