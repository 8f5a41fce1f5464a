// The run clock across midnight, clock steps and successive runs, and the
// time text of durations and times of day.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Quendral/reloj.h"
#include "platform/clock/clock.h"

namespace quendral {
namespace {

// The process clock stood on a fake clock; the run clock starts each test as
// at process start.
class RunClock : public testing::Test {
protected:
    void SetUp() override { platform::setClock(&reloj_); }

    // Reads the run clock with the time of day stood at the given seconds.
    std::int64_t Lee(double segundos, bool reset = false) {
        reloj_.seconds = segundos;
        return XSECONDS(reset);
    }

    struct Lectura {
        double horaDelDia;
        bool reset;
        std::int64_t esperado;
    };

    void RevisaLecturas(const std::vector<Lectura>& lecturas) {
        for (std::size_t i = 0; i < lecturas.size(); ++i) {
            const auto& l = lecturas[i];
            EXPECT_EQ(Lee(l.horaDelDia, l.reset), l.esperado) << "reading " << i + 1 << " at " << l.horaDelDia;
        }
    }

private:
    platform::FakeClock reloj_;
};

TEST_F(RunClock, CrossingMidnightOnceKeepsCounting) {
    const std::int64_t inicio = Lee(86390, true);
    EXPECT_EQ(inicio, 86390);
    EXPECT_EQ(XHORA(inicio, true), "23:59:50");
    const std::int64_t ahora = Lee(20);
    EXPECT_EQ(ahora, 86420);
    EXPECT_EQ(XHORA(ahora - inicio), "00:00:30");
    EXPECT_EQ(XHORA(inicio + 60, true), "00:00:50");
    EXPECT_EQ(XHORA(inicio, true), "23:59:50");
}

TEST_F(RunClock, CrossingMidnightTwiceAddsTwoDays) {
    RevisaLecturas({
        {80000, true, 80000},
        {86000, false, 86000},
        {100, false, 86500},
        {50000, false, 136400},
        {86399.999, false, 172799},
        {10, false, 172810},
        {10.5, false, 172810},
    });
    EXPECT_EQ(XHORA(172810 - 80000), "25:46:50");
}

TEST_F(RunClock, ReadingsOnAGrowingDayNeverAddADay) {
    RevisaLecturas({
        {0, true, 0},
        {0.999, false, 0},
        {1, false, 1},
        {1, false, 1},
        {43200.5, false, 43200},
        {86399.999, false, 86399},
    });
}

TEST_F(RunClock, ClockStepsCountAsMidnightOrAsElapsedTime) {
    // Set back an hour (end of daylight saving time): a whole day less the step is added.
    const std::int64_t inicio = Lee(36000, true);
    Lee(36100);
    const std::int64_t atrasado = Lee(32500);
    EXPECT_EQ(atrasado, 32500 + 86400);
    EXPECT_EQ(XHORA(atrasado - inicio), "23:01:40");
    // Set forward: the elapsed time jumps by the step.
    const std::int64_t otroInicio = Lee(36000, true);
    Lee(36100);
    EXPECT_EQ(XHORA(Lee(39700) - otroInicio), "01:01:40");
}

TEST_F(RunClock, ReadingsMoreThanADayApartMissTheDay) {
    const std::int64_t inicio = Lee(3600, true);
    // The next reading comes a day and an hour later: its time of day is higher, so no midnight is seen.
    EXPECT_EQ(Lee(7200) - inicio, 3600);
}

TEST_F(RunClock, ResetAfterMidnightStartsFromTheTimeOfDay) {
    RevisaLecturas({
        {86000, true, 86000},
        {86300, false, 86300},
        {100, true, 100},
        {200, false, 200},
    });
}

TEST_F(RunClock, SecondRunOwesNothingToTheFirst) {
    RevisaLecturas({
        {86390, true, 86390},
        {20, false, 86420},
        {40, false, 86440},
        {30, true, 30},
        {30, false, 30},
        {40, false, 40},
    });
}

TEST_F(RunClock, FirstReadingWithoutResetComparesWithZero) {
    RevisaLecturas({
        {5, false, 5},
        {4, false, 86404},
    });
    ReiniciaReloj();
    EXPECT_EQ(Lee(0), 0);
}

TEST(TimeText, DurationsAndTimesOfDay) {
    const struct {
        std::int64_t segundos;
        bool reloj;
        std::string esperado;
    } casos[] = {
        {0, false, "00:00:00"},
        {59, false, "00:00:59"},
        {60, false, "00:01:00"},
        {119, false, "00:01:59"},
        {3599, false, "00:59:59"},
        {3600, false, "01:00:00"},
        {86399, false, "23:59:59"},
        {86400, false, "24:00:00"},
        {86400, true, "00:00:00"},
        {90000, true, "01:00:00"},
        {86399, true, "23:59:59"},
        {172800 + 45296, true, "12:34:56"},
        {359999, false, "99:59:59"},
        {360000, false, "100:00:00"},
        {3599999, false, "999:59:59"},
        {3600000, false, "***:00:00"},
        {3600000 + 3661, false, "***:01:01"},
        {-5, false, "00:00:-5"},
        {-65, false, "00:-1:-5"},
        {-3600, false, "-1:00:00"},
        {-5, true, "00:00:-5"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(XHORA(c.segundos, c.reloj), c.esperado) << c.segundos << (c.reloj ? " clock" : "");
    }
}

// Durations up to 1,000 hours against hours, minutes and seconds taken apart
// in whole-number arithmetic: the scaled integer part must never carry a
// minute or an hour early, and the risk lies at the end of each minute. With
// the clock flag the whole days drop away.
TEST(TimeText, DurationsAroundEveryMinuteUpToAThousandHours) {
    char esperado[16];
    for (std::int64_t minuto = 0; minuto < 60000; ++minuto) {
        for (const std::int64_t segundo : {0, 59}) {
            const std::int64_t n = minuto * 60 + segundo;
            std::snprintf(esperado, sizeof esperado, n < 360000 ? "%02lld:%02lld:%02lld" : "%03lld:%02lld:%02lld",
                          static_cast<long long>(n / 3600), static_cast<long long>(minuto % 60),
                          static_cast<long long>(segundo));
            ASSERT_EQ(XHORA(n), esperado) << n;
            ASSERT_EQ(XHORA(n, true), XHORA(n % 86400)) << n;
        }
    }
}

TEST(TimeText, FloatingSecondsGiveTheTextOfTheirWholeValue) {
    EXPECT_EQ(XHORA(Numero(90.0)), XHORA(90));
    EXPECT_EQ(XHORA(Numero(86490.0), true), "00:01:30");
}

}  // namespace
}  // namespace quendral
