// Points values and the special-training list for the pages, from the interface server:
//   "JsExt.GetIntegrationValue"  [int action type, string relation ids] -> [bool ok, values]
//       values: "id:value" pairs joined by ";", the server's value plus the points earned
//       here and not yet uploaded; the ids are decimal numbers joined by "@";
//   "JsExt.GetSpecialTrainList"  [int book id] -> [bool ok, JSON text]
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_getintegrationvalue {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_getintegrationvalue

}  // namespace zavenko
