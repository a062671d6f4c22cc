// Fills the fake service's store and account list from a seed file: the JSON text the demo
// data generator writes beside the resource tree, so that the lists the fake serves name
// exactly the files the resource server holds.
//
// The file is an object with the members "accounts", "books", "notices", "tasks",
// "taskRemarks", "sharedTracks", "cartoons", "activities", "stages" (arrays of objects with
// the service's own member names; an activity's "startTime" and "endTime" are day-relative
// texts as below, "past" lists it with the past contests), "menu" and "stamp" (texts; the
// stamp "now" stamps each answer with its time); each member may be left out. A task's or remark's
// time may be given from the day the fake starts
// ("today@235900", "today-3@080000"). Lesson and unit lists are kept
// as JSON and sent as they are.
#pragma once

#include <string>
#include <vector>

#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"

namespace zavtest {

// False, with `error` set and nothing added, when the file cannot be read, is larger than
// 4 MiB, is not such an object or has a member of the wrong kind.
bool LoadFakeSeed(const std::string& path, FakeStore& store, std::vector<FakeAccount>* accounts,
                  std::string* error);

}  // namespace zavtest
