#pragma once
// The arithmetic of a won level's award and record, apart from any scene, so it is tested on
// its own. Times are in tenths of a second.

// The award stored after finishing at `time` against the gold, silver and bronze totals: the
// stored one (-1 never finished) raised to 3, 2, 1 or 0 as the time earns it, never lowered.
int awardAfterFinish(int stored, int time, int gold, int silver, int bronze);

// The win screen's time quality in [0, 1]: 1 at or under gold, 0 over bronze, linear between.
float timeQuality(int time, int gold, int bronze);

// What a win does to the best time: a new record is stored and shown as this run's time,
// otherwise the stored one is shown.
struct RecordStep {
    bool isNew = false;
    int best = -1;  // the best time after the win
};
// `stored` is the record read from the store, -1 when there is none; below one tenth counts
// as none.
RecordStep recordAfterWin(int stored, int time);

// Which star display a stored award shows: 1, 2 or 3 stars, else the empty one (0).
int starDisplayFor(int award);
