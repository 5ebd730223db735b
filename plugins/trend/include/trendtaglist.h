// The trend's list of pens with the operations that read the engine and
// find samples by time.
#pragma once

#include <stdint.h>

#include "taglist.h"
#include "trendpen.h"

// An empty or non-finite range opened to v - 1 .. v + 1, so that it scales.
void TrendOpenRange(double* min, double* max);

class CTrendTagList : public TagList<TrendPen>
{
  public:
    // Every pen's history for the window; 0, or TREND_ERR_NOTCONNECTED when a pen
    // met a disconnected engine (the pass stops there).
    int ReadHistory(CTrendHost* host, int64_t start, int64_t end, int64_t step, int mode);
    // Appends the current value of every pen the engine updated; slots holds
    // CHART_MAX_TAGS records. *newest gets the latest time appended (tenths),
    // *full is set when a pen's buffer was full. 1 when the newest time is
    // plausible.
    int ReadCurrentValues(CTrendHost* host, rec_tagval* slots, int64_t* newest, int* full);
    // The range over the pens on the common axis; the number of such pens.
    int GetCommonRange(double* min, double* max) const;
    // The Y range a pen is drawn with: its own or the common one, an empty
    // or non-finite range opened to v - 1 .. v + 1. false for a bad index.
    bool GetDrawRange(int index, double* min, double* max) const;

    // Sample searches; times in tenths of a second. 1 found (the sample in
    // out, its time in *time), else 0.
    int FindSampleAfter(int index, int64_t* time, CBaseVal* out) const;
    // The same search from sample *from on, leaving there the index found.
    // A walk to ever later times finds what a search from the first sample
    // finds (every sample before the one found is earlier than its time), in
    // one pass over the pen instead of one per point.
    int FindSampleAfter(int index, int64_t* time, CBaseVal* out, int* from) const;
    int FindSampleAt(int index, int64_t* time, CBaseVal* out) const;
    int FindSampleNear(int index, int64_t seconds, CBaseVal* out) const;
};
