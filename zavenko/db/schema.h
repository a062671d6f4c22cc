// The schema of the program's three databases: one definition array per table and view
// (key column `_ID` first, then the columns in table order, an End marker last) and the
// SELECT texts of the two views.
//
// Rows are read by position, so an array's order is its table's column order on disk;
// columns that later versions need are only ever added at the end of a table and of its
// array. "sys.db" and "setting.db" hold the machine's tables, "<user id>.db" the user's.
#pragma once

#include "zavenko/db/record.h"

namespace sql {
// "sys.db"
extern const FieldDef zav_system_def[];
extern const FieldDef zav_system_ext_def[];
extern const FieldDef zav_wordExBookCatalog_def[];
extern const FieldDef zav_listenLibCatalog_def[];
extern const FieldDef zav_lexiconLibCatalog_def[];
extern const FieldDef zav_grammarLibCatalog_def[];
extern const FieldDef zav_listenLibItem_def[];
extern const FieldDef zav_lexiconLibItem_def[];
extern const FieldDef zav_grammarLibItem_def[];
extern const FieldDef zav_user_def[];
extern const FieldDef zav_user_ext_def[];

// "setting.db"
extern const FieldDef zav_microphoneInfo_def[];

// The per-user database
extern const FieldDef zav_bookcatalog_def[];
extern const FieldDef zav_phonicscatalog_def[];
extern const FieldDef zav_phoneticcatalog_def[];
extern const FieldDef zav_bookextcatalog_def[];
extern const FieldDef zav_bookexercise_def[];
extern const FieldDef zav_partabccatalog_def[];
extern const FieldDef zav_testTimeInfo_def[];
extern const FieldDef zav_evaluation_def[];
extern const FieldDef zav_evaluationScore_def[];
extern const FieldDef zav_taskAnswerInfo_def[];
extern const FieldDef zav_initializeInfo_def[];
extern const FieldDef zav_filmtrackcatalog_def[];
extern const FieldDef zav_filmtrackNewcatalog_def[];
extern const FieldDef zav_filmsharedtrack_def[];
extern const FieldDef zav_testcatalog_def[];
extern const FieldDef zav_tasklist_def[];
extern const FieldDef zav_taskremark_def[];
extern const FieldDef zav_resultlist_def[];
extern const FieldDef zav_playlist_def[];
extern const FieldDef zav_playwavlist_def[];
extern const FieldDef zav_activitylist_def[];
extern const FieldDef zav_activityhistorylist_def[];
extern const FieldDef zav_activitystageinfo_def[];
extern const FieldDef zav_activityhistorystageinfo_def[];
extern const FieldDef zav_integrationvalue_def[];
extern const FieldDef zav_integrationvaluerecord_def[];
extern const FieldDef zav_noticelist_def[];
extern const FieldDef zav_uploadrecord_def[];
extern const FieldDef zav_integralInfo_def[];
extern const FieldDef zav_integalRecord_def[];

// Column sets of the per-user views: the columns of zav_evaluation, then the joined ones.
extern const FieldDef zav_pqbklist_view_def[];
extern const FieldDef zav_pqbkhistory_view_def[];

// The views' SELECT texts, blanks included.
extern const char zav_pqbklist_view_select[];
extern const char zav_pqbkhistory_view_select[];
// The rows of zav_pqbklist_view not yet scored: no live score row of the same test AND paper
// (a score of another paper of the test leaves this one open; a score without a test id hides
// nothing).
extern const char zav_pqbklist_unscored_where[];

}  // namespace sql
