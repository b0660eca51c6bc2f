// The module keywell-statistics: the statistics window, with Qt Charts.

#include "stats/cstatsdlg.h"
#include "stats/statisticswindow.h"

extern "C" Q_DECL_EXPORT int keywell_statistics_window(const StatisticsWindowRequest* request)
{
    // The size is compared before the later fields are read, because in a request of another
    // layout they could lie elsewhere. dict, parent and practise may be left empty.
    if (!request || request->size != int(sizeof(StatisticsWindowRequest)) || !request->store ||
        !request->clock || !request->boxes)
        return -1;
    CStatsDlg dlg(*request->store, request->dict, *request->clock, *request->boxes,
                  request->parent);
    if (request->practise) dlg.SetPractise(request->practise);
    return dlg.exec();
}
