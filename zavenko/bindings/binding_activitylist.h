// The activity requests, refreshing the user's copy of the service's activities from the
// interface server into the user's database (the activity pages read the tables):
//   "JsExt.ActivityList"          no arguments       -> [bool done]
//       current and past activities, then the stages of those open to the user's city;
//   "JsExt.ActivityInfo"          [string, stage id] -> [bool done, argument 0, argument 1]
//   "JsExt.ActivityHistoryInfo"   [string, stage id] -> [bool done, argument 0, argument 1]
//       one stage of a current or a past activity.
// done is true only when every exchange was answered and stored. A stage request whose
// argument list is not two entries with a text first is answered at once with
// [false, "", ""].
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_activitylist {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_activitylist

}  // namespace zavenko
