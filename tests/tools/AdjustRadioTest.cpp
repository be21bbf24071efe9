/*
 * Unit tests for the simulated radio's adjust mode. Frames are built as the collector yields them
 * and passed to OnSet together with a 7680-byte image. The tests check several things: each adjust
 * command writes its value to exactly one image address; frames for another model, frames with bad
 * digits, and refused frames change nothing; and readings come back as 13-byte E8 answers, or in
 * the shape each fault gives. The last test drives the analogue model and follows signal level,
 * filter tuning, temperature and reference drift through the readings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "protocol/CloneProtocol.h"
#include "tools/radiosim/AdjustRadio.h"

using clonewire::Bytes;
using radiosim::AdjustFault;
using radiosim::AdjustRadio;

namespace {

// An E8 frame as the collector yields it: FE EE EF E8 26 37 01 00, command, two hex digits.
Bytes E8(uint8_t command, uint8_t value, uint16_t model = 0x2637) {
    // The value is sent as two ASCII hex digits, high nibble first: 0x5A becomes '5', 'A'.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return Bytes{0xFE,
                 0xEE,
                 0xEF,
                 0xE8,
                 static_cast<uint8_t>(model >> 8),
                 static_cast<uint8_t>(model),
                 0x01,
                 0x00,
                 command,
                 static_cast<uint8_t>(kDigits[value >> 4]),
                 static_cast<uint8_t>(kDigits[value & 15])};
}

int ReadingOf(AdjustRadio& radio, std::vector<uint8_t>& image, uint8_t channel) {
    Bytes answer = radio.OnSet(E8(AdjustRadio::kReading, channel), image);
    if (answer.size() != 13) return -1;
    // Bytes 10 and 11 of a 13-byte answer are the two hex digits. 'B', '0' gives 176, and any
    // other answer length gives -1.
    return std::stoi(std::string(answer.begin() + 10, answer.begin() + 12), nullptr, 16);
}

// The temperature the adjust utility computes from a thermistor reading.
double Celsius(int v) {
    // u scales the reading to volts on a 5 V, 255-step scale, and r is a resistance ratio against
    // 47 kΩ. The last line applies the thermistor relation with B = 4000 and 25 °C as reference,
    // so a reading of 173 gives r ≈ 1.008, about 24.8 °C.
    const double u = v * 5.0 / 255;
    const double r = (500000 - 100000 * u) / u / 47000;
    return 1 / (std::log(r) / 4000 + 1 / 298.15) - 273.15;
}

}  // namespace

TEST(AdjustRadio, CommandsSetTheirImageBytesAndOthersAreIgnored) {
    struct Case {
        uint8_t command;
        int address;
    } cases[] = {{0x04, 274}, {0x05, 79}, {0x06, 78}, {0x07, 77}, {0x08, 72}, {0x09, 73},  {0x0A, 106}, {0x0B, 107},
                 {0x0C, 68},  {0x0D, 69}, {0x11, 76}, {0x12, 86}, {0x13, 87}, {0x14, 216}, {0x3B, 255}};
    for (const Case& c : cases) {
        AdjustRadio radio;
        std::vector<uint8_t> image(7680, 0);
        // A set command gets no answer and writes the value only at its address; zeroing that byte
        // must give back an all-zero image.
        EXPECT_TRUE(radio.OnSet(E8(c.command, 0x5A), image).empty());
        EXPECT_EQ(image[c.address], 0x5A) << int(c.command);
        image[c.address] = 0;
        EXPECT_EQ(image, std::vector<uint8_t>(7680, 0)) << "only its byte changed";
    }
    AdjustRadio radio;
    std::vector<uint8_t> image(7680, 0);
    // A foreign model, a non-hex digit ('G') and the Refuse fault each leave byte 79 untouched,
    // and Refuse also silences readings.
    radio.OnSet(E8(0x05, 0x5A, 0x2638), image);  // another model
    Bytes bad = E8(0x05, 0x5A);
    bad[9] = 'G';
    radio.OnSet(bad, image);
    radio.fault = AdjustFault::Refuse;
    radio.OnSet(E8(0x05, 0x5A), image);
    EXPECT_EQ(image[79], 0);
    EXPECT_EQ(radio.OnSet(E8(AdjustRadio::kReading, 0), image), Bytes{});

    radio.fault = AdjustFault::None;
    // After commands 0x00 and 0x02 the radio reports channel 7 selected and adjusting on.
    radio.OnSet(E8(0x00, 7), image);
    radio.OnSet(E8(0x02, 1), image);
    EXPECT_EQ(radio.SelectedChannel(), 7);
    EXPECT_TRUE(radio.Adjusting());
}

TEST(AdjustRadio, AReadingIsAnsweredAsE8WithTheCommandAndTwoHexDigits) {
    AdjustRadio radio;
    std::vector<uint8_t> image(7680, 0);
    radio.model.supplyVolts = 13.8;
    // The answer starts FE FE EF EE, unlike the FE EE EF request. At 13.8 V the supply reading is
    // 0xB0, sent as 'B', '0'.
    EXPECT_EQ(radio.OnSet(E8(0x03, 0), image),
              (Bytes{0xFE, 0xFE, 0xEF, 0xEE, 0xE8, 0x26, 0x37, 0x01, 0x00, 0x03, 'B', '0', 0xFD}));

    struct Case {
        AdjustFault fault;
        Bytes tail;  // the bytes after the command byte, FD included
    } cases[] = {
        {AdjustFault::ShortAnswer, {0x03, 'B', 0xFD}},
        {AdjustFault::GarbledAnswer, {0x03, '?', 'G', 0xFD}},
        {AdjustFault::WrongCommand, {0x04, 'B', '0', 0xFD}},
        {AdjustFault::NoAnswer, {}},
    };
    for (const Case& c : cases) {
        AdjustRadio faulty;
        faulty.model.supplyVolts = 13.8;
        faulty.fault = c.fault;
        // faultAfter = 1 lets the first reading through untouched, so only the second one shows
        // the fault.
        faulty.faultAfter = 1;
        EXPECT_EQ(faulty.OnSet(E8(0x03, 0), image).size(), 13u) << "the first reading is fine";
        Bytes answer = faulty.OnSet(E8(0x03, 0), image);
        // Answers too short to hold a command byte, as with NoAnswer, compare as an empty tail.
        Bytes tail = answer.size() > 9 ? Bytes(answer.begin() + 9, answer.end()) : Bytes{};
        EXPECT_EQ(tail, c.tail) << static_cast<int>(c.fault);
    }
}

TEST(AdjustRadio, TheAnalogueModelAnswersToWhatIsSet) {
    AdjustRadio radio;
    std::vector<uint8_t> image(7680, 0);

    // The S-meter detector rises with the signal level.
    int last = -1;
    // Channel 4 must rise with each level, while channel 5 echoes the level itself.
    for (int level : {20, 60, 120, 200}) {
        radio.model.signalLevel = level;
        int sd = ReadingOf(radio, image, 4);
        EXPECT_GT(sd, last) << level;
        last = sd;
        EXPECT_EQ(ReadingOf(radio, image, 5), level);
    }

    // The filter response peaks at one setting of each filter.
    radio.model.peakT1 = 12;
    int best = -1, bestAt = 0;
    // Sweeps every signed value of byte 68 (the byte command 0x0C sets) and keeps the one with the
    // strongest channel 4 reading.
    for (int t1 = -128; t1 <= 127; ++t1) {
        image[68] = static_cast<uint8_t>(t1);
        int sd = ReadingOf(radio, image, 4);
        if (sd > best) best = sd, bestAt = t1;
    }
    EXPECT_NEAR(bestAt, 12, 3);
    // Channel 16 reports byte 68 as a signed offset from 128. After the sweep it holds 127, so the
    // reading is 255.
    EXPECT_EQ(ReadingOf(radio, image, 16), 128 + static_cast<int8_t>(image[68]));

    // The thermistor reading gives back the temperature the utility's formula computes.
    for (double t : {-10.0, 0.0, 25.0, 50.0}) {
        radio.model.temperatureC = t;
        EXPECT_NEAR(Celsius(ReadingOf(radio, image, 3)), t, 1.0) << t;
    }

    // The reference drifts with temperature: the setting of the present area puts the
    // transmitter on frequency only where it matches the crystal.
    radio.model.temperatureC = 40;
    const int t = AdjustRadio::TemperatureReading(40);
    int area = 0;
    // Keeps the highest of the 20 indices whose border does not exceed the reading at 40 °C.
    for (int i = 0; i < 20; ++i)
        if (AdjustRadio::kTemperatureBorders[i] <= t) area = i;
    // 40 °C is 15 degrees above the 25 °C reference, so the drift is applied 15 times.
    const double ideal = radio.model.referenceAt25 + radio.model.driftPerDegree * 15;
    // Each area owns two bytes, the even one zeroed and the odd one set to the reference; area 3
    // uses bytes 222 and 223.
    image[217 + 2 * area] = static_cast<uint8_t>(std::lround(ideal));
    image[216 + 2 * area] = 0;
    EXPECT_EQ(ReadingOf(radio, image, 12), std::lround(ideal));
    EXPECT_NEAR(radio.TxFrequencyErrorHz(image), 0, radio.model.hzPerStep);
    // Four steps above the ideal should show up as roughly four hzPerStep of error.
    image[217 + 2 * area] += 4;
    EXPECT_NEAR(radio.TxFrequencyErrorHz(image), 4 * radio.model.hzPerStep, radio.model.hzPerStep);
    radio.model.temperatureC = 25;
    // At 25 °C another area is used, and its bytes are still zero, so the error exceeds five
    // steps.
    EXPECT_GT(std::abs(radio.TxFrequencyErrorHz(image)), 5 * radio.model.hzPerStep) << "another area, unset";
}

TEST(AdjustRadio, OneRefusedCommandDriftAndAFlood) {
    AdjustRadio radio;
    std::vector<uint8_t> image(7680, 0);
    // refuseCommand ignores that one command while every other command still works.
    radio.refuseCommand = 0x13;
    radio.OnSet(E8(0x13, 0x40), image);
    radio.OnSet(E8(0x12, 0x20), image);
    EXPECT_EQ(image[87], 0) << "the refused command changes nothing";
    EXPECT_EQ(image[86], 0x20) << "the others still work";

    radio.model.signalLevel = 100;
    radio.model.signalDriftPerReading = 3;
    radio.model.temperatureDriftPerReading = 0.5;
    // Each reading applies both drifts once. Two readings take signal 100 to 106 and temperature
    // from 25 to 26.
    radio.OnSet(E8(AdjustRadio::kReading, 5), image);
    radio.OnSet(E8(AdjustRadio::kReading, 5), image);
    EXPECT_EQ(radio.model.signalLevel, 106);
    EXPECT_DOUBLE_EQ(radio.model.temperatureC, 26.0);

    radio.fault = AdjustFault::Overflow;
    const Bytes flood = radio.OnSet(E8(AdjustRadio::kReading, 0), image);
    // The Overflow fault answers with kFloodBytes bytes and no frame-end byte among them.
    EXPECT_EQ(flood.size(), AdjustRadio::kFloodBytes);
    EXPECT_EQ(std::count(flood.begin(), flood.end(), clonewire::kFrameEnd), 0);
}
