// Built only by the test that expects it to fail: "Nazwsko" is not a column of swbio.
#include "schema/swbio.h"

QString MisspeltColumn() { return schema::swbio::Nazwsko.Name(); }
