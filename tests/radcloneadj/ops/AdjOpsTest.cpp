/*
 * Runs whole adjustment procedures through OpsRig, which joins the operations layer to a simulated
 * radio and exposes the console, list box rows, reading lists, boxes, status text, beeps and
 * change log. A test connects, acts as the technician with Enter, UpDown or Value on console
 * lines, and runs the manual clock until a visible condition holds. It then compares the radio's
 * image with the utility's and checks the log against the starting and final images.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "radcloneadj/ops/AdjFormat.h"
#include "tests/radcloneadj/support/OpsRig.h"

using testing_support::ExpectLogMatchesRadio;
using testing_support::OpsRig;
using Op = clsIndOp_RigL660;

TEST(AdjOps, ConnectReadsTheRadioFillsTheConsoleAndShowsEveryReading) {
    OpsRig rig;
    // Connect reads the radio; afterwards no box is shown and the console is editable.
    ASSERT_TRUE(rig.Connect());
    EXPECT_TRUE(rig.boxes.empty());
    EXPECT_TRUE(rig.ops.RigL660Prop_EditEnabled());
    EXPECT_EQ(rig.console.Value(Op::kPowHi), 200);
    EXPECT_EQ(rig.console.Value(Op::kBalRatio), 128);  // Int(100 x 255 / 200 + 0.5)
    EXPECT_EQ(rig.console.Value(Op::kModRatio), 128);
    // Only indices 0 and 2 hold channels.
    EXPECT_EQ(rig.ops.Channels(), (std::vector<int>{0, 2}));
    EXPECT_EQ(rig.listBox.rows[Op::kChNo],
              "    CH No.: 01 RX = 450.125000, TX =   <-        RF Power: High  Mode: Wide");
    EXPECT_EQ(rig.listBox.rows[Op::kPowHi], " Power(Hi): 200 [################----]");
    EXPECT_EQ(rig.listBox.rows[Op::kTxf], "       TXF: [Enter] to Start");
    EXPECT_EQ(rig.readings[0][1], "VIN  :176:B0h: 13.80V");
    for (const auto& list : rig.readings)
        for (const auto& row : list) EXPECT_NE(row, "----");
    rig.Run(1000);
    const radiosim::Stats stats = rig.sim.Snapshot();
    EXPECT_TRUE(stats.adjusting);
    EXPECT_EQ(stats.readings, 12);
    EXPECT_EQ(stats.selectedChannel, 1);  // the first channel in use, 1 on the radio's count

    // The parameter display and back.
    rig.ops.RigOpFunc_ClickCmd00(2);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ops.RigL660Prop_DispPara(); }));
    EXPECT_NE(rig.para.find("                POW HI Level:  200\r\n"), std::string::npos);
    rig.ops.RigOpFunc_ClickCmd00(2);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ops.RigL660Prop_EditEnabled(); }));
}

TEST(AdjOps, AChangedValueGoesToTheRadioWithTheRatioItImplies) {
    OpsRig rig;
    ASSERT_TRUE(rig.Connect());
    // +5 takes Power(Hi) from 200 to 205 at byte 79; the channel step skips unused index 1 and
    // lands on 2, which is the radio's 3.
    rig.console.UpDown(Op::kPowHi, 5);
    rig.console.UpDown(Op::kChNo, 1);
    rig.console.Value(Op::kBalRatio, 128);
    // With the ratio at 128, setting BAL W makes the utility compute BAL N too.
    rig.console.Value(Op::kBalW, 210);
    ASSERT_TRUE(rig.RunUntil([&] {
        const auto s = rig.sim.Snapshot();
        return s.image[79] == 205 && s.selectedChannel == 3;
    }));
    // The log may trail the radio, so the test waits for all three entries.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.log.size() >= 3; }, 10'000));
    const auto image = rig.RadioImage();
    EXPECT_EQ(image[106], 210);
    EXPECT_EQ(image[107], 105);  // BAL N: Int(210 x 128 / 255 + 0.5)
    EXPECT_EQ(rig.radio.eepImage.ReadByte(79), 205);
    EXPECT_EQ(rig.ops.SelectedChannel(), 2);
    // The automatic BAL N goes into the log beside the values the technician set.
    EXPECT_EQ(rig.log, (std::vector<std::string>{"Power(Hi) [79]: 200 -> 205", "BAL W [106]: 200 -> 210",
                                                 "BAL N [107]: 100 -> 105"}));
    // An empty label, because these entries carry no procedure prefix.
    ExpectLogMatchesRadio(rig.log, OpsRig::Options().image, image, "");
}

TEST(AdjOps, SMeterProcedureStoresBothLevelsShowsThemAndLogsThemOnce) {
    OpsRig rig;
    ASSERT_TRUE(rig.Connect());
    radiosim::AnalogueModel model;
    model.signalLevel = 200;
    model.signalDriftPerReading = -1;  // the generator wanders while the technician works
    rig.sim.SetAnalogue(model);
    // The first Enter opens the S3 step.
    rig.Enter(Op::kSMeter);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.listBox.rows[Op::kSMeter] == "   S-METER: RSSI S3 Level "; }));
    rig.Run(500);
    // The second Enter stores S3 at byte 87 while the signal still drifts, and moves on to S1.
    rig.Enter(Op::kSMeter);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.listBox.rows[Op::kSMeter].find("RSSI S1 Level") != std::string::npos; }));
    const int s3 = rig.radio.eepImage.ReadByte(87);
    EXPECT_EQ(rig.listBox.rows[Op::kSMeter], "   S-METER: RSSI S1 Level  (S3 stored: " + std::to_string(s3) + ")");
    EXPECT_EQ(rig.status, "S-meter: RSSI S3 Level stored as " + std::to_string(s3) + ".");
    model.signalLevel = 40;
    model.signalDriftPerReading = 0;
    rig.sim.SetAnalogue(model);
    rig.Run(500);
    rig.Enter(Op::kSMeter);
    // The third Enter stores S1 at byte 86 and ends the procedure: step 0 and one beep.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ops.ProcedureStep() == 0 && rig.beeps == 1; }));
    rig.Run(2000);
    const auto image = rig.RadioImage();
    EXPECT_EQ(image[87], s3);
    EXPECT_EQ(image[86], rig.radio.eepImage.ReadByte(86));
    // S3 was taken near level 200 and S1 at 40.
    EXPECT_GT(image[87], image[86] + 50);  // S3 at the strong signal, S1 at the weak one
    const std::string stored = "S3 " + std::to_string(image[87]) + ", S1 " + std::to_string(image[86]);
    EXPECT_EQ(rig.listBox.rows[Op::kSMeter], "   S-METER: [Enter] to Start  (stored: " + stored + ")");
    EXPECT_EQ(rig.status, "S-meter stored: RSSI S3 Level " + std::to_string(image[87]) + ", RSSI S1 Level " +
                              std::to_string(image[86]) + ".");
    ExpectLogMatchesRadio(rig.log, OpsRig::Options().image, image, "S-METER");
    // Two entries, one per level, however many readings the drift produced.
    EXPECT_EQ(rig.log.size(), 2u);
}

TEST(AdjOps, TheSweepSettlesEachFilterWhereTheResponsePeaks) {
    // T1 sweeps one filter; ALL also sweeps the second, which is checked at byte 69.
    for (int line : {Op::kBpfT1, Op::kBpfAll}) {
        radiosim::Options o = OpsRig::Options();
        o.analogue.peakT1 = 17;
        o.analogue.peakT2 = -9;
        // Start away from the peaks: 5 against 17, and -2 against -9.
        o.image[68] = 5;
        o.image[69] = 0xFE;  // -2
        OpsRig rig(o);
        ASSERT_TRUE(rig.Connect());
        rig.Enter(line);
        // A beep marks the end; the limit allows 600 000 ms of manual clock.
        ASSERT_TRUE(rig.RunUntil([&] { return rig.beeps == 1; }, 600'000)) << line;
        rig.Run(1000);
        const auto image = rig.RadioImage();
        // Within 2 of the peak, read as a signed byte.
        EXPECT_NEAR(static_cast<int8_t>(image[68]), 17, 2) << line;
        if (line == Op::kBpfAll) {
            EXPECT_NEAR(static_cast<int8_t>(image[69]), -9, 2);
        }
        EXPECT_EQ(rig.console.Value(Op::kBpfT1), static_cast<int8_t>(image[68]));
        EXPECT_EQ(rig.listBox.rows[Op::kBpfAll], "   BPF ALL: [Enter] to Sweep");
        // One entry per filter: the value before the sweep and its result, however many trials.
        ExpectLogMatchesRadio(rig.log, o.image, image, line == Op::kBpfAll ? "BPF ALL sweep" : "BPF T1 sweep");
        ASSERT_FALSE(rig.log.empty());
        EXPECT_EQ(rig.log[0], std::string(line == Op::kBpfAll ? "BPF ALL sweep" : "BPF T1 sweep") +
                                  ": BPF T1 [68]: 5 -> " + std::to_string(static_cast<int8_t>(image[68])));
        // The console line, its bar and the [D/A] list read after the sweep tell the same setting.
        const int v = rig.console.Value(Op::kBpfT1);
        // After the sweep the row is the line's default text, its range and the Enter hint.
        EXPECT_EQ(rig.listBox.rows[Op::kBpfT1], rig.console.DefaultString(Op::kBpfT1) + " -128..127 [Enter] to Sweep");
        // The list shows the setting plus 128, right-aligned, so v = 17 shows as 145.
        EXPECT_EQ(rig.readings[1][1].substr(0, 11), "BPF T1 :" + AdjFormat::Right(std::to_string(128 + v), 3))
            << rig.readings[1][1];
    }
}

TEST(AdjOps, TxfComputesAndWritesTheReferenceBytesForTheMeasuredTemperature) {
    radiosim::Options o = OpsRig::Options();
    o.analogue.temperatureDriftPerReading = 0.02;  // the radio warms up while it transmits
    OpsRig rig(o);
    ASSERT_TRUE(rig.Connect());
    rig.Enter(Op::kTxf);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.listBox.rows[Op::kTxf].find("1st TX Freq") != std::string::npos; }));
    // The technician steps the setting until the counter shows the channel's frequency.
    for (int i = 0; i < 60 && std::abs(rig.sim.Snapshot().txFrequencyErrorHz) > 5; ++i) {
        rig.console.UpDown(Op::kTxf, rig.sim.Snapshot().txFrequencyErrorHz < 0 ? 1 : -1);
        rig.Run(400);
    }
    ASSERT_LE(std::abs(rig.sim.Snapshot().txFrequencyErrorHz), 5);
    const int first = rig.console.Value(Op::kTxf);
    rig.Enter(Op::kTxf);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.listBox.rows[Op::kTxf].find("2nd TX Freq") != std::string::npos; }));
    rig.Run(1000);
    // Without any step from the technician, the setting moves 22 past the first value.
    EXPECT_EQ(rig.console.Value(Op::kTxf), first + 22);
    rig.Enter(Op::kTxf);
    // The third Enter computes the reference bytes, and the beep marks the end.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.beeps == 1; }, 300'000));
    rig.Run(500);

    // Every reference byte went to the radio and into the image; at the temperature measured the
    // reference still puts the transmitter on frequency.
    const auto image = rig.RadioImage();
    // Bytes 216 to 255 must match between the radio and the utility's image.
    for (int k = 0; k < 40; ++k) EXPECT_EQ(image[216 + k], rig.radio.eepImage.ReadByte(216 + k)) << k;
    EXPECT_LE(std::abs(rig.sim.Snapshot().txFrequencyErrorHz), 20);
    ExpectLogMatchesRadio(rig.log, o.image, image, "TXF");
    EXPECT_GE(rig.log.size(), 20u);  // at least the computed initial values of every area
    // With the radio's coefficients the reference follows the crystal in the other areas too.
    for (double t : {0.0, 45.0}) {
        // At 0 and at 45 degrees the written references must keep the error within 40 Hz.
        radiosim::AnalogueModel model;
        model.temperatureC = t;
        rig.sim.SetAnalogue(model);
        EXPECT_LE(std::abs(rig.sim.Snapshot().txFrequencyErrorHz), 40) << t;
    }
}

TEST(AdjOps, ALinkFailureMidProcedureShowsTheBoxAndKeepsTheImageTheRadiosPicture) {
    struct Case {
        const char* name;
        radiosim::Fault fault;
        radiosim::AdjustFault adjustFault;
        const char* headline;
    } cases[] = {
        {"reading unanswered", radiosim::Fault::None, radiosim::AdjustFault::NoAnswer, "No answer from transceiver."},
        {"short reading", radiosim::Fault::None, radiosim::AdjustFault::ShortAnswer, "Communication failed."},
        {"garbled reading", radiosim::Fault::None, radiosim::AdjustFault::GarbledAnswer, "Communication failed."},
        {"cable pulled", radiosim::Fault::Hangup, radiosim::AdjustFault::None, "No answer from transceiver."},
    };
    for (const Case& c : cases) {
        radiosim::Options o = OpsRig::Options();
        o.fault = c.fault;
        o.faultAt = 40;  // adjustment commands before the cable goes: mid-sweep
        o.adjustFault = c.adjustFault;
        o.adjustFaultAfter = 16;  // the first pass of readings, then a few of the sweep
        OpsRig rig(o);
        ASSERT_TRUE(rig.Connect()) << c.name;
        rig.Enter(Op::kBpfT1);
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.boxes.empty(); })) << c.name;
        EXPECT_EQ(rig.boxes[0].substr(0, rig.boxes[0].find('\r')), c.headline) << c.name;
        // The failure resets the operation to state 0 and closes the port.
        EXPECT_EQ(rig.ops.State(), 0);
        EXPECT_FALSE(rig.com.comOpen());
        // The console is cleared: Power(Hi) shows 0 and an empty bar.
        EXPECT_EQ(rig.listBox.rows[Op::kPowHi], " Power(Hi):   0 [--------------------]");
        rig.Run(2000);
        const auto radioImage = rig.RadioImage();
        // The utility's image still equals the first 7680 bytes of the radio's image.
        EXPECT_EQ(std::vector<uint8_t>(radioImage.begin(), radioImage.begin() + 7680),
                  rig.radio.eepImage.ReadBlock(0, 7680))
            << c.name;
        EXPECT_NE(radioImage[68], 0) << c.name << ": the sweep had begun";
        // What the radio took before the failure is in the log all the same.
        ExpectLogMatchesRadio(rig.log, o.image, radioImage, "BPF T1 sweep");
    }
}
