// Documents as the device sends them, for the reply and log tests.
#pragma once

#include <string>

namespace testdocs {

// The device's answer for the start-up configuration.
inline const std::string kStartup =
    R"({"fota":0,"uartReadTime":80,"flow":"0","param_ver":"1","pwrmod":"normal","password":"","netReadTime":0,)"
    R"("passon":1,"nolog":"0","plate":0,"reg":"","convert":0,"uconf":[[1,"9600",8,2,0,""],[]],)"
    R"("conf":[[],[],[],[],[],[],[]],"preset":{"number":"","delay":"","smsword":""},"apn":["","",""],)"
    R"("cmds":[[],[]],"pins":[],"gps":{"pio":[],"fun":[]},"upprot":["","","","","","",""],)"
    R"("dwprot":["","","","","","",""],"warn":{"adc0":[],"adc1":[],"vbatt":[],"gpio":[]}})";

inline const std::string kSecret = "s3cretPW";

// Channel 1 is an MQTT broker whose password is kSecret.
inline const std::string kWithMqttPassword =
    R"({"fota":0,"uartReadTime":80,"flow":"0","param_ver":"1","pwrmod":"normal","password":"","netReadTime":0,)"
    R"("passon":1,"nolog":"0","plate":0,"reg":"","convert":0,"uconf":[[1,"9600",8,2,0,""],[]],)"
    R"("conf":[["mqtt","300","1800","broker.example","1883","user1",")" +
    kSecret +
    R"(",0,"sub","pub",0,0,1,"","","tcp",""],[],[],[],[],[],[]],)"
    R"("preset":{"number":"","delay":"","smsword":""},"apn":["","",""],)"
    R"("cmds":[[],[]],"pins":[],"gps":{"pio":[],"fun":[]},"upprot":["","","","","","",""],)"
    R"("dwprot":["","","","","","",""],"warn":{"adc0":[],"adc1":[],"vbatt":[],"gpio":[]}})";

}  // namespace testdocs
