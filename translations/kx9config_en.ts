<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CompareBox</name>
    <message>
        <source>页面与设备的配置一致。</source>
        <translation>The pages and the device have the same configuration.</translation>
    </message>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>对比设备</source>
        <translation>Compare device</translation>
    </message>
    <message>
        <source>页面与设备的配置有 %1 处不同：</source>
        <translation>The pages and the device differ in %1 places:</translation>
    </message>
    <message>
        <source>页面</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>选项卡</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>页面的值</source>
        <translation>Page&apos;s value</translation>
    </message>
    <message>
        <source>设备的值</source>
        <translation>Device&apos;s value</translation>
    </message>
    <message>
        <source>采用设备的值</source>
        <translation>Take device&apos;s values</translation>
    </message>
    <message>
        <source>页面显示设备中的配置，如同读取配置</source>
        <translation>The pages show the device&apos;s configuration, as Read config does</translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation>Write to device</translation>
    </message>
    <message>
        <source>把页面的配置写入设备，如同写入配置</source>
        <translation>Writes the pages&apos; configuration to the device, as Write config does</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>DeviceCompare</name>
    <message>
        <source>设备没有回送配置，无法对比。</source>
        <translation>The device sent no configuration back: nothing to compare.</translation>
    </message>
    <message>
        <source>设备的配置无法读取，无法对比：</source>
        <translation>The device&apos;s configuration cannot be read: nothing to compare:</translation>
    </message>
</context>
<context>
    <name>DeviceSession</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>写入%1，回读%2</source>
        <translation>written %1, read back %2</translation>
    </message>
    <message>
        <source>
……（共%1处）</source>
        <translation>
... (%1 in all)</translation>
    </message>
    <message>
        <source>（串口 %1 已断开，正在等待重新连接）</source>
        <translation>(Port %1 was lost; waiting for it to come back)</translation>
    </message>
    <message>
        <source>（串口 %1 已重新连接）</source>
        <translation>(Port %1 reconnected)</translation>
    </message>
    <message>
        <source>（串口 %1 未重新连接，已停止等待）</source>
        <translation>(Port %1 did not come back; stopped waiting)</translation>
    </message>
    <message>
        <source>设备拒绝了配置（ERROR），配置未写入。</source>
        <translation>The device refused the configuration (ERROR); nothing was written.</translation>
    </message>
    <message>
        <source>写入成功，回读校验一致。</source>
        <translation>Written; the read-back matches.</translation>
    </message>
    <message>
        <source>回读校验不一致：</source>
        <translation>The read-back does not match:</translation>
    </message>
    <message>
        <source>写入后回读校验失败：设备没有回送配置，无法确认配置已写入。</source>
        <translation>Read-back check failed: the device sent no configuration back, so the write cannot be confirmed.</translation>
    </message>
    <message>
        <source>写入后回读校验失败：回读的配置无法读取。</source>
        <translation>Read-back check failed: the configuration read back cannot be read.</translation>
    </message>
    <message>
        <source>写入后回读校验失败：应答的是另一台设备（IMEI %1，写入的是 IMEI %2），无法确认配置已写入。</source>
        <translation>Read-back check failed: another device answered (IMEI %1; the one written is IMEI %2), so the write cannot be confirmed.</translation>
    </message>
    <message>
        <source>写入后回读校验失败：回读后设备没有应答IMEI查询，无法确认是同一台设备。</source>
        <translation>Read-back check failed: after the read-back the device did not answer the IMEI query, so it cannot be confirmed to be the same device.</translation>
    </message>
    <message>
        <source>设备没有应答IMEI查询，配置未写入（写入后回读校验需要先确认设备的IMEI）。</source>
        <translation>The device did not answer the IMEI query; nothing was written (the read-back check needs the device&apos;s IMEI first).</translation>
    </message>
    <message>
        <source>不同</source>
        <translation>differs</translation>
    </message>
    <message>
        <source>（设备无应答）</source>
        <translation>(no reply from the device)</translation>
    </message>
    <message>
        <source>（串口已关闭，未进行写入后的回读校验）</source>
        <translation>(port closed; the read-back check after the write was not made)</translation>
    </message>
    <message>
        <source>（已取消写入后的回读校验）</source>
        <translation>(read-back check after the write cancelled)</translation>
    </message>
    <message>
        <source>（已取消写入，配置未写入）</source>
        <translation>(write cancelled; nothing was written)</translation>
    </message>
</context>
<context>
    <name>DeviceStatusPanel</name>
    <message>
        <source>无应答</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>IMEI：</source>
        <translation>IMEI:</translation>
    </message>
    <message>
        <source>信号强度：</source>
        <translation>Signal:</translation>
    </message>
    <message>
        <source>固件版本：</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>ICCID：</source>
        <translation>ICCID:</translation>
    </message>
    <message>
        <source>项目名称：</source>
        <translation>Project:</translation>
    </message>
    <message>
        <source>基站定位：</source>
        <translation>Cell position:</translation>
    </message>
    <message>
        <source>VBATT电压：</source>
        <translation>VBATT voltage:</translation>
    </message>
    <message>
        <source>查询全部</source>
        <translation>Query all</translation>
    </message>
    <message>
        <source>依次查询IMEI、信号强度、固件版本、ICCID、项目名称、基站定位和VBATT电压</source>
        <translation>Asks in turn for the IMEI, signal, firmware version, ICCID, project name, cell position and VBATT voltage</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>复制“纬度,经度”</source>
        <translation>Copies &quot;latitude,longitude&quot;</translation>
    </message>
    <message>
        <source>串口已断开，查询中止</source>
        <translation>Port disconnected; queries stopped</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>查询完毕</source>
        <translation>All queried</translation>
    </message>
    <message>
        <source>串口已关闭，查询中止</source>
        <translation>Port closed; queries stopped</translation>
    </message>
    <message>
        <source>正在查询（%1/%2）…</source>
        <translation>Querying (%1/%2)…</translation>
    </message>
    <message>
        <source>查询中…</source>
        <translation>Querying…</translation>
    </message>
    <message>
        <source>纬度 %1，经度 %2</source>
        <translation>Latitude %1, longitude %2</translation>
    </message>
</context>
<context>
    <name>Fields</name>
    <message>
        <source>模式：</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>添加设备识别码IMEI：</source>
        <translation>Add device IMEI:</translation>
    </message>
    <message>
        <source>报文转换（bin-hex）：</source>
        <translation>Convert data (bin-hex):</translation>
    </message>
    <message>
        <source>注册包：</source>
        <translation>Registration packet:</translation>
    </message>
    <message>
        <source>允许</source>
        <translation>Allow</translation>
    </message>
    <message>
        <source>参数版本号：</source>
        <translation>Parameter version:</translation>
    </message>
    <message>
        <source>每分钟最大串口流量（Byte）：</source>
        <translation>Max serial traffic/min (bytes):</translation>
    </message>
    <message>
        <source>串口分帧超时：</source>
        <translation>Serial frame timeout:</translation>
    </message>
    <message>
        <source>网络分帧超时：</source>
        <translation>Network frame timeout:</translation>
    </message>
    <message>
        <source>日志输出：</source>
        <translation>Log output:</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>数据位：</source>
        <translation>Data bits:</translation>
    </message>
    <message>
        <source>校验位：</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>停止位：</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <source>485DIR：</source>
        <translation>485DIR:</translation>
    </message>
    <message>
        <source>通道类型：</source>
        <translation>Channel type:</translation>
    </message>
    <message>
        <source>TCP协议：</source>
        <translation>TCP protocol:</translation>
    </message>
    <message>
        <source>心跳包：</source>
        <translation>Heartbeat packet:</translation>
    </message>
    <message>
        <source>心跳间隔：</source>
        <translation>Heartbeat interval:</translation>
    </message>
    <message>
        <source>Socket域名：</source>
        <translation>Socket host:</translation>
    </message>
    <message>
        <source>Socke端口号：</source>
        <translation>Socket port:</translation>
    </message>
    <message>
        <source>TCP通道串口：</source>
        <translation>TCP channel serial port:</translation>
    </message>
    <message>
        <source>被动上报间隔：</source>
        <translation>Passive report interval:</translation>
    </message>
    <message>
        <source>被动采集间隔：</source>
        <translation>Passive poll interval:</translation>
    </message>
    <message>
        <source>自动任务间隔：</source>
        <translation>Auto task interval:</translation>
    </message>
    <message>
        <source>SSL：</source>
        <translation>SSL:</translation>
    </message>
    <message>
        <source>MQTT域名：</source>
        <translation>MQTT host:</translation>
    </message>
    <message>
        <source>MQTT端口号：</source>
        <translation>MQTT port:</translation>
    </message>
    <message>
        <source>MQTT账号：</source>
        <translation>MQTT user:</translation>
    </message>
    <message>
        <source>MQTT密码：</source>
        <translation>MQTT password:</translation>
    </message>
    <message>
        <source>会话类型：</source>
        <translation>Session type:</translation>
    </message>
    <message>
        <source>订阅消息主题：</source>
        <translation>Subscribe topic:</translation>
    </message>
    <message>
        <source>发布消息主题：</source>
        <translation>Publish topic:</translation>
    </message>
    <message>
        <source>QOS级别：</source>
        <translation>QoS level:</translation>
    </message>
    <message>
        <source>publish参数retain：</source>
        <translation>Publish retain:</translation>
    </message>
    <message>
        <source>串口ID：</source>
        <translation>Serial port ID:</translation>
    </message>
    <message>
        <source>客户ID（空则为IMEI）：</source>
        <translation>Client ID (empty: IMEI):</translation>
    </message>
    <message>
        <source>主题添加IMEI：</source>
        <translation>Add IMEI to topic:</translation>
    </message>
    <message>
        <source>Transport：</source>
        <translation>Transport:</translation>
    </message>
    <message>
        <source>MQT遗嘱：</source>
        <translation>MQTT will:</translation>
    </message>
    <message>
        <source>HTTP绑定串口：</source>
        <translation>HTTP serial port:</translation>
    </message>
    <message>
        <source>Method：</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>URL：</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>超时：</source>
        <translation>Timeout:</translation>
    </message>
    <message>
        <source>请求类型：</source>
        <translation>Request type:</translation>
    </message>
    <message>
        <source>Type：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Basic：</source>
        <translation>Basic:</translation>
    </message>
    <message>
        <source>Head：</source>
        <translation>Head:</translation>
    </message>
    <message>
        <source>返回数据过滤：</source>
        <translation>Response filter:</translation>
    </message>
    <message>
        <source>AccessKey ID：</source>
        <translation>AccessKey ID:</translation>
    </message>
    <message>
        <source>AccessKey Secret：</source>
        <translation>AccessKey Secret:</translation>
    </message>
    <message>
        <source>ProductSecret：</source>
        <translation>ProductSecret:</translation>
    </message>
    <message>
        <source>DeviceSecret：</source>
        <translation>DeviceSecret:</translation>
    </message>
    <message>
        <source>DeviceName：</source>
        <translation>DeviceName:</translation>
    </message>
    <message>
        <source>注册类型：</source>
        <translation>Registration type:</translation>
    </message>
    <message>
        <source>链接保活：</source>
        <translation>Keep-alive:</translation>
    </message>
    <message>
        <source>地域代码：</source>
        <translation>Region code:</translation>
    </message>
    <message>
        <source>ProductKey：</source>
        <translation>ProductKey:</translation>
    </message>
    <message>
        <source>版本类型：</source>
        <translation>Edition:</translation>
    </message>
    <message>
        <source>MQTT保存会话标志：</source>
        <translation>MQTT session flag:</translation>
    </message>
    <message>
        <source>MQTT的QOS级别：</source>
        <translation>MQTT QoS level:</translation>
    </message>
    <message>
        <source>订阅主题：</source>
        <translation>Subscribe topic:</translation>
    </message>
    <message>
        <source>发布主题：</source>
        <translation>Publish topic:</translation>
    </message>
    <message>
        <source>协议：</source>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>链接保活时间：</source>
        <translation>Keep-alive time:</translation>
    </message>
    <message>
        <source>域名：</source>
        <translation>Host:</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>注册码：</source>
        <translation>Registration code:</translation>
    </message>
    <message>
        <source>产品ID：</source>
        <translation>Product ID:</translation>
    </message>
    <message>
        <source>解析脚本：</source>
        <translation>Parser script:</translation>
    </message>
    <message>
        <source>串口通道：</source>
        <translation>Serial channel:</translation>
    </message>
    <message>
        <source>数据格式：</source>
        <translation>Data format:</translation>
    </message>
    <message>
        <source>保持会话标志位：</source>
        <translation>Session flag:</translation>
    </message>
    <message>
        <source>Publish参数：</source>
        <translation>Publish flag:</translation>
    </message>
    <message>
        <source>Master-APIkey：</source>
        <translation>Master-APIkey:</translation>
    </message>
    <message>
        <source>发送数据流模板：</source>
        <translation>Send data-flow template:</translation>
    </message>
    <message>
        <source>接收数据流模板：</source>
        <translation>Receive data-flow template:</translation>
    </message>
    <message>
        <source>采集等待：</source>
        <translation>Poll wait:</translation>
    </message>
    <message>
        <source>基本参数</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>串口参数</source>
        <translation>Serial ports</translation>
    </message>
    <message>
        <source>网络通道参数</source>
        <translation>Network channels</translation>
    </message>
    <message>
        <source>数据流</source>
        <translation>Data flow</translation>
    </message>
    <message>
        <source>自动采集任务</source>
        <translation>Auto tasks</translation>
    </message>
    <message>
        <source>串口%1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Ch %1</translation>
    </message>
</context>
<context>
    <name>FileSend</name>
    <message>
        <source>发送文件…</source>
        <translation>Send file…</translation>
    </message>
    <message>
        <source>把文件的字节原样发送，按串口速率分段</source>
        <translation>Sends the file&apos;s bytes unchanged, in pieces paced to the port&apos;s speed</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>发送文件</source>
        <translation>Send file</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>无法读取文件 %1：%2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>文件 %1 超过 16 MiB，未发送。</source>
        <translation>The file %1 is over 16 MiB; it was not sent.</translation>
    </message>
    <message>
        <source>文件 %1 是空的，没有可发送的内容。</source>
        <translation>The file %1 is empty: there is nothing to send.</translation>
    </message>
    <message>
        <source>（开始发送文件 %1：%2 字节）</source>
        <translation>(sending the file %1: %2 bytes)</translation>
    </message>
    <message>
        <source>%1 / %1 字节</source>
        <translation>%1 / %1 bytes</translation>
    </message>
    <message>
        <source>（文件 %1 已发送：%2 字节）</source>
        <translation>(file %1 sent: %2 bytes)</translation>
    </message>
    <message>
        <source>（已取消发送文件 %1：已发送 %2 / %3 字节）</source>
        <translation>(sending the file %1 cancelled: %2 / %3 bytes sent)</translation>
    </message>
    <message>
        <source>（串口已关闭，文件 %1 未发送完：已发送 %2 / %3 字节）</source>
        <translation>(port closed, the file %1 was not sent whole: %2 / %3 bytes sent)</translation>
    </message>
    <message>
        <source>%1 / %2 字节</source>
        <translation>%1 / %2 bytes</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>在日志中查找</source>
        <translation>Find in the log</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>第 9999 / 9999 处</source>
        <translation>9999 of 9999</translation>
    </message>
    <message>
        <source>关闭查找（Esc）</source>
        <translation>Close find (Esc)</translation>
    </message>
    <message>
        <source>查找：</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>无匹配</source>
        <translation>No match</translation>
    </message>
    <message>
        <source>共 %1 处</source>
        <translation>%1 matches</translation>
    </message>
    <message>
        <source>第 %1 / %2 处</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>含有未转义的双引号！</source>
        <translation>contains an unescaped double quote!</translation>
    </message>
    <message>
        <source>含有无效的反斜杠转义！</source>
        <translation>contains an invalid backslash escape!</translation>
    </message>
    <message>
        <source>含有不允许的控制字符！</source>
        <translation>contains a control character that is not allowed!</translation>
    </message>
    <message>
        <source>含有GBK无法表示的字符！</source>
        <translation>contains a character GBK cannot represent!</translation>
    </message>
    <message>
        <source>含有分隔符，写入后无法原样读回！</source>
        <translation>contains a separator: it would not read back as written!</translation>
    </message>
    <message>
        <source>不能为空！</source>
        <translation>cannot be empty!</translation>
    </message>
    <message>
        <source>不是有效的十进制数字！</source>
        <translation>is not a valid decimal number!</translation>
    </message>
    <message>
        <source>未选择有效的选项！</source>
        <translation>has no valid entry selected!</translation>
    </message>
    <message>
        <source>配置数据写入后无法读回！</source>
        <translation>The configuration would not read back after the write!</translation>
    </message>
    <message>
        <source>当前波特率串口分帧超时最小为200mS</source>
        <translation>At this baud rate the serial frame timeout is at least 200 ms</translation>
    </message>
    <message>
        <source>当前波特率串口分帧超时最小为150mS</source>
        <translation>At this baud rate the serial frame timeout is at least 150 ms</translation>
    </message>
    <message>
        <source>当前波特率串口分帧超时最小为80mS</source>
        <translation>At this baud rate the serial frame timeout is at least 80 ms</translation>
    </message>
    <message>
        <source>当前波特率串口分帧超时最小为50mS</source>
        <translation>At this baud rate the serial frame timeout is at least 50 ms</translation>
    </message>
    <message>
        <source>当前波特率串口分帧超时最小为20mS</source>
        <translation>At this baud rate the serial frame timeout is at least 20 ms</translation>
    </message>
    <message>
        <source>当前波特率串口分帧超时最小为10mS</source>
        <translation>At this baud rate the serial frame timeout is at least 10 ms</translation>
    </message>
    <message>
        <source>当前波特率串口分帧超时最小为3mS</source>
        <translation>At this baud rate the serial frame timeout is at least 3 ms</translation>
    </message>
    <message>
        <source>当前波特率串口分帧超时最小为25mS</source>
        <translation>At this baud rate the serial frame timeout is at least 25 ms</translation>
    </message>
    <message>
        <source>模块正在通讯</source>
        <translation>Communicating </translation>
    </message>
    <message>
        <source>模块正在重启</source>
        <translation>Restarting </translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>模块繁忙，请稍后再操作！</source>
        <translation>The module is busy; please try again later!</translation>
    </message>
    <message>
        <source>警告！</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>模块上电、按重启键重启、写入配置和恢复出厂设置四种操作后，30S内切勿对模块进行任何读写操作!!，按“确定”继续操作，按“取消”终止操作</source>
        <translation>For 30 s after the module is powered on, restarted with its button, written or reset to factory settings, do not read or write it!! Press &quot;OK&quot; to go on, &quot;Cancel&quot; to stop.</translation>
    </message>
    <message>
        <source>请先打开串口！</source>
        <translation>Open the serial port first!</translation>
    </message>
    <message>
        <source>文件只读，仍要替换？</source>
        <translation>The file is read-only. Replace it anyway?</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>configuration</translation>
    </message>
    <message>
        <source>日志</source>
        <translation>log</translation>
    </message>
    <message>
        <source>快捷命令</source>
        <translation>quick commands</translation>
    </message>
    <message>
        <source>信号记录</source>
        <translation>signal record</translation>
    </message>
    <message>
        <source>报告</source>
        <translation>report</translation>
    </message>
    <message>
        <source>工位配置</source>
        <translation>station file</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>records</translation>
    </message>
    <message>
        <source>发送区第%1个字符起的“%2”不是十六进制数！</source>
        <translation>&quot;%2&quot; from character %1 of the send box is not hexadecimal!</translation>
    </message>
    <message>
        <source>无法读取文件“%1”！</source>
        <translation>Cannot read the file &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>over the disk quota</translation>
    </message>
    <message>
        <source>没有写入权限</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>文件系统只读</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>文件名过长</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>输入输出错误</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>无法写入文件“%1”，%2未保存！</source>
        <translation>Cannot write the file &quot;%1&quot;; %2 not saved!</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2，%3未保存！</source>
        <translation>Cannot write the file &quot;%1&quot;: %2; %3 not saved!</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1指向%2，不是普通文件，%3未保存！</source>
        <translation>%1 leads to a %2, not a regular file; %3 not saved!</translation>
    </message>
    <message>
        <source>%1是%2，不是普通文件，%3未保存！</source>
        <translation>%1 is a %2, not a regular file; %3 not saved!</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>directory</translation>
    </message>
    <message>
        <source>设备或其他特殊文件</source>
        <translation>device or other special file</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>device</translation>
    </message>
    <message>
        <source>管道</source>
        <translation>pipe</translation>
    </message>
    <message>
        <source>套接字</source>
        <translation>socket</translation>
    </message>
    <message>
        <source>特殊文件</source>
        <translation>special file</translation>
    </message>
    <message>
        <source>%1是他人在公共目录中建立的链接，%2未保存！</source>
        <translation>%1 is a link someone else made in a shared directory; %2 not saved!</translation>
    </message>
    <message>
        <source>%1的链接层数过多，%2未保存！</source>
        <translation>%1 goes through too many links; %2 not saved!</translation>
    </message>
    <message>
        <source>文件“%1”超过1MB，不是配置文件！</source>
        <translation>The file &quot;%1&quot; is over 1 MB: it is no configuration file!</translation>
    </message>
    <message>
        <source>文件“%1”是空文件，未读取任何参数！</source>
        <translation>The file &quot;%1&quot; is empty; no parameter was read!</translation>
    </message>
    <message>
        <source>文件“%1”只读，%2未保存！</source>
        <translation>The file &quot;%1&quot; is read-only; %2 not saved!</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>%1%2不是有效的整数，未读取任何参数！</source>
        <translation>%1%2 not a valid whole number; no parameter was read!</translation>
    </message>
    <message>
        <source>配置数据接收不完整，未读取任何参数！</source>
        <translation>The configuration was received incomplete; no parameter was read!</translation>
    </message>
    <message>
        <source>%1：类型“%2”无法识别，此通道的参数未读取</source>
        <translation>%1: type &quot;%2&quot; not recognised; this channel&apos;s parameters were not read</translation>
    </message>
    <message>
        <source>配置数据不完整，未读取任何参数！</source>
        <translation>The configuration data is incomplete; no parameter was read!</translation>
    </message>
</context>
<context>
    <name>Ports</name>
    <message>
        <source>无法打开串口 %1：%2</source>
        <translation>Cannot open the port %1: %2</translation>
    </message>
    <message>
        <source>波特率无效（%1）</source>
        <translation>invalid baud rate (%1)</translation>
    </message>
    <message>
        <source>数据位无效（%1）</source>
        <translation>invalid data bits (%1)</translation>
    </message>
    <message>
        <source>虚拟串口不可用</source>
        <translation>the virtual port is not available</translation>
    </message>
    <message>
        <source>网络串口名“%1”无效：%2（应为 tcp://主机:端口 或 rfc2217://主机:端口）</source>
        <translation>The network port name &quot;%1&quot; is invalid: %2 (write tcp://host:port or rfc2217://host:port)</translation>
    </message>
    <message>
        <source>不是网络地址</source>
        <translation>not a network address</translation>
    </message>
    <message>
        <source>IPv6 地址缺少“]”</source>
        <translation>the IPv6 address lacks &quot;]&quot;</translation>
    </message>
    <message>
        <source>缺少端口号</source>
        <translation>no port number</translation>
    </message>
    <message>
        <source>IPv6 地址须写在方括号里</source>
        <translation>an IPv6 address goes in square brackets</translation>
    </message>
    <message>
        <source>缺少主机名</source>
        <translation>no host name</translation>
    </message>
    <message>
        <source>主机名无效</source>
        <translation>invalid host name</translation>
    </message>
    <message>
        <source>端口号须在 1 到 65535 之间</source>
        <translation>the port number must be from 1 to 65535</translation>
    </message>
    <message>
        <source>连接被拒绝</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>找不到这台主机</source>
        <translation>host not found</translation>
    </message>
    <message>
        <source>网络不可达</source>
        <translation>network unreachable</translation>
    </message>
    <message>
        <source>对方关闭了连接</source>
        <translation>the other side closed the connection</translation>
    </message>
    <message>
        <source>没有权限建立连接</source>
        <translation>no permission to connect</translation>
    </message>
    <message>
        <source>%1 秒内没有连上</source>
        <translation>not connected within %1 s</translation>
    </message>
    <message>
        <source>无法连接到 %1：%2</source>
        <translation>Cannot connect to %1: %2</translation>
    </message>
    <message>
        <source>。当前用户无权读写这个串口：请把用户加入串口设备所属的组（通常是 dialout），重新登录后再试</source>
        <translation>. This user may not use the port: add the user to the group of the serial devices (usually dialout), log in again and retry</translation>
    </message>
    <message>
        <source>。当前用户无权读写这个串口：请把用户加入 %1 组（sudo usermod -aG %1 用户名），重新登录后再试</source>
        <translation>. This user may not use the port: add the user to the group %1 (sudo usermod -aG %1 USER), log in again and retry</translation>
    </message>
    <message>
        <source>串口已被其他程序占用</source>
        <translation>The port is in use by another program</translation>
    </message>
    <message>
        <source>（%1，进程号 %2）</source>
        <translation> (%1, process %2)</translation>
    </message>
    <message>
        <source>（进程号 %1）</source>
        <translation> (process %1)</translation>
    </message>
    <message>
        <source>已打开</source>
        <translation>open</translation>
    </message>
    <message>
        <source>已被其他程序占用</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source>已被 %1 占用</source>
        <translation>in use by %1</translation>
    </message>
    <message>
        <source>序列号 </source>
        <translation>serial </translation>
    </message>
    <message>
        <source>串口：</source>
        <translation>Port: </translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>设备：</source>
        <translation>Device: </translation>
    </message>
    <message>
        <source>描述：</source>
        <translation>Description: </translation>
    </message>
    <message>
        <source>制造商：</source>
        <translation>Manufacturer: </translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial number: </translation>
    </message>
    <message>
        <source>状态：</source>
        <translation>State: </translation>
    </message>
    <message>
        <source>串口 %1 已断开，请检查连接后重新打开。</source>
        <translation>The port %1 was disconnected. Check the connection, then open it again.</translation>
    </message>
    <message>
        <source>这个版本没有网络串口（tcp://、rfc2217://）：它所用的 Qt 不带网络模块</source>
        <translation>This build has no network ports (tcp://, rfc2217://): its Qt has no network module</translation>
    </message>
    <message>
        <source>USB VID:PID：</source>
        <translation>USB VID:PID: </translation>
    </message>
    <message>
        <source>无法打开串口：未指定串口</source>
        <translation>Cannot open the port: no port named</translation>
    </message>
</context>
<context>
    <name>Prompter</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>QuickCommandPanel</name>
    <message>
        <source>快捷指令 (*.json)</source>
        <translation>Quick commands (*.json)</translation>
    </message>
    <message>
        <source>%1
%2，行尾：%3</source>
        <translation>%1
%2, line end: %3</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>单击发送</source>
        <translation>Send on click</translation>
    </message>
    <message>
        <source>不选：双击一条指令发送它</source>
        <translation>Unchecked: double-click a command to send it</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>添加…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <source>编辑…</source>
        <translation>Edit…</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>添加快捷指令</source>
        <translation>Add quick command</translation>
    </message>
    <message>
        <source>编辑快捷指令</source>
        <translation>Edit quick command</translation>
    </message>
    <message>
        <source>导入快捷指令</source>
        <translation>Import quick commands</translation>
    </message>
    <message>
        <source>导出快捷指令</source>
        <translation>Export quick commands</translation>
    </message>
    <message>
        <source>无法读取快捷指令文件 %1：%2</source>
        <translation>Cannot read the quick command file %1: %2</translation>
    </message>
    <message>
        <source>无法导入快捷指令文件 %1：%2</source>
        <translation>Cannot import the quick command file %1: %2</translation>
    </message>
    <message>
        <source>已从 %1 导入 %2 条快捷指令。</source>
        <translation>Imported %2 quick commands from %1.</translation>
    </message>
    <message>
        <source>%1 条已在列表中，未重复添加。</source>
        <translation> %1 were in the list already and were not added again.</translation>
    </message>
    <message>
        <source>列表已满 %1 条，%2 条未添加。</source>
        <translation> The list is full at %1; %2 were not added.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>内容：</source>
        <translation>Content:</translation>
    </message>
    <message>
        <source>行尾：</source>
        <translation>Line end:</translation>
    </message>
    <message>
        <source>请填写要发送的内容。</source>
        <translation>Fill in what to send.</translation>
    </message>
</context>
<context>
    <name>QuickCommands</name>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>对象没有正确结束（缺少逗号或 }）</source>
        <translation>an object does not end properly (a comma or } is missing)</translation>
    </message>
    <message>
        <source>名称后缺少冒号</source>
        <translation>a colon is missing after a name</translation>
    </message>
    <message>
        <source>列表没有正确结束（缺少逗号或 ]）</source>
        <translation>a list does not end properly (a comma or ] is missing)</translation>
    </message>
    <message>
        <source>缺少逗号</source>
        <translation>a comma is missing</translation>
    </message>
    <message>
        <source>无效的值</source>
        <translation>invalid value</translation>
    </message>
    <message>
        <source>内容在数字中间结束</source>
        <translation>the content ends inside a number</translation>
    </message>
    <message>
        <source>无效的数字</source>
        <translation>invalid number</translation>
    </message>
    <message>
        <source>无效的转义序列</source>
        <translation>invalid escape sequence</translation>
    </message>
    <message>
        <source>文本不是有效的 UTF-8</source>
        <translation>the text is not valid UTF-8</translation>
    </message>
    <message>
        <source>字符串没有结束（缺少 &quot;）</source>
        <translation>a string does not end (&quot; is missing)</translation>
    </message>
    <message>
        <source>应为对象 {…}</source>
        <translation>an object {…} was expected</translation>
    </message>
    <message>
        <source>嵌套太深</source>
        <translation>nested too deep</translation>
    </message>
    <message>
        <source>内容太大</source>
        <translation>the content is too large</translation>
    </message>
    <message>
        <source>结尾有多余的内容</source>
        <translation>there is more after the end</translation>
    </message>
    <message>
        <source>格式错误</source>
        <translation>malformed</translation>
    </message>
    <message>
        <source>第 %1 行第 %2 列</source>
        <translation>line %1, column %2</translation>
    </message>
    <message>
        <source>第 %1 条指令</source>
        <translation>command %1</translation>
    </message>
    <message>
        <source>第 %1 条指令“%2”</source>
        <translation>command %1 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>内容超过 1 MiB</source>
        <translation>the content is over 1 MiB</translation>
    </message>
    <message>
        <source>不是有效的 JSON：%1，%2</source>
        <translation>not valid JSON: %1, %2</translation>
    </message>
    <message>
        <source>不是快捷指令列表（缺少 &quot;format&quot;: &quot;%1&quot;）</source>
        <translation>not a quick command list (&quot;format&quot;: &quot;%1&quot; is missing)</translation>
    </message>
    <message>
        <source>版本不受支持（应为 %1）</source>
        <translation>unsupported version (expected %1)</translation>
    </message>
    <message>
        <source>没有指令列表（&quot;commands&quot;: […]）</source>
        <translation>no list of commands (&quot;commands&quot;: […])</translation>
    </message>
    <message>
        <source>超过 %1 条指令</source>
        <translation>more than %1 commands</translation>
    </message>
    <message>
        <source>第 %1 条不是快捷指令（应为 {…} 对象）</source>
        <translation>entry %1 is not a quick command (an object {…} was expected)</translation>
    </message>
    <message>
        <source>没有发送内容（&quot;text&quot;）</source>
        <translation> has nothing to send (&quot;text&quot;)</translation>
    </message>
    <message>
        <source>的行尾“%1”无效</source>
        <translation>: the line end &quot;%1&quot; is invalid</translation>
    </message>
</context>
<context>
    <name>SignalBarsView</name>
    <message>
        <source>%1 格</source>
        <translation>%1 bars</translation>
    </message>
</context>
<context>
    <name>SignalMonitor</name>
    <message>
        <source>开始监测</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>每 </source>
        <translation>every </translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>导出CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>已暂停：%1，空闲后继续</source>
        <translation>Paused: %1; goes on when the line is free</translation>
    </message>
    <message>
        <source>设备无应答：已连续 %1 次查询没有回答，继续查询</source>
        <translation>No answer from the device to %1 queries in a row; still asking</translation>
    </message>
    <message>
        <source>监测中：每 %1 秒查询一次信号强度</source>
        <translation>Monitoring: the signal every %1 s</translation>
    </message>
    <message>
        <source>当前 %1（CSQ %2）</source>
        <translation>Now %1 (CSQ %2)</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>
最小 %1&#x3000;平均 %2&#x3000;最大 %3（近 10 分钟 %4 个样本）</source>
        <translation>
min %1  mean %2  max %3 (last 10 min, %4 samples)</translation>
    </message>
    <message>
        <source>暂无样本</source>
        <translation>No samples yet</translation>
    </message>
    <message>
        <source>导出信号记录</source>
        <translation>Export signal record</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
</context>
<context>
    <name>SignalPlot</name>
    <message>
        <source>暂无数据</source>
        <translation>No data yet</translation>
    </message>
</context>
<context>
    <name>Station</name>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>生产看板</source>
        <translation>Line overview</translation>
    </message>
    <message>
        <source>SQLite 记录文件，或 postgresql://用户@主机:端口/库（密码由 PGPASSWORD 或 .pgpass 给出）</source>
        <translation>An SQLite records file, or postgresql://user@host:port/db (the password from PGPASSWORD or .pgpass)</translation>
    </message>
    <message>
        <source>本班次</source>
        <translation>This shift</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>近7天</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>全部工单</source>
        <translation>All work orders</translation>
    </message>
    <message>
        <source>每班开始的时刻，例如 08:00,20:00 或 06:00,14:00,22:00</source>
        <translation>When each shift starts, e.g. 08:00,20:00 or 06:00,14:00,22:00</translation>
    </message>
    <message>
        <source>导出报告…</source>
        <translation>Export report…</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>时段</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>工单</source>
        <translation>Work order</translation>
    </message>
    <message>
        <source>班次</source>
        <translation>Shifts</translation>
    </message>
    <message>
        <source>失败按工序</source>
        <translation>Failures by stage</translation>
    </message>
    <message>
        <source>失败原因（前十）</source>
        <translation>Failure reasons (top ten)</translation>
    </message>
    <message>
        <source>各工位</source>
        <translation>Stations</translation>
    </message>
    <message>
        <source>每小时完成（近24小时）</source>
        <translation>Done per hour (last 24 h)</translation>
    </message>
    <message>
        <source>班次请写每班开始的时刻，例如 08:00,20:00。</source>
        <translation>For the shifts write when each starts, e.g. 08:00,20:00.</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>记录：%1&#x3000;更新于 %2</source>
        <translation>Records: %1  updated %2</translation>
    </message>
    <message>
        <source>记录读不出，每 %1 秒再试%2：%3</source>
        <translation>The records cannot be read; trying again every %1 s%2: %3</translation>
    </message>
    <message>
        <source>（显示的是上次读到的数字）</source>
        <translation> (the figures shown are the last read)</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>近一小时（台）</source>
        <translation>Last hour (units)</translation>
    </message>
    <message>
        <source>直通率</source>
        <translation>First-pass yield</translation>
    </message>
    <message>
        <source>首次尝试即完成的设备 %1 台 / 本时段首次尝试的设备 %2 台</source>
        <translation>%1 units done at their first attempt / %2 units first tried in this period</translation>
    </message>
    <message>
        <source>&lt;b style=&apos;font-size:large&apos;&gt;%1&lt;/b&gt;&lt;br&gt;%2&#x3000;%3 台&lt;br&gt;%4 %5</source>
        <translation>&lt;b style=&apos;font-size:large&apos;&gt;%1&lt;/b&gt;&lt;br&gt;%2  %3 units&lt;br&gt;%4 %5</translation>
    </message>
    <message>
        <source>时间：%1 至 %2（%3）</source>
        <translation>Period: %1 to %2 (%3)</translation>
    </message>
    <message>
        <source>&#x3000;工单：</source>
        <translation>  Work order: </translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>生产看板报告</source>
        <translation>Line overview report</translation>
    </message>
    <message>
        <source>记录：</source>
        <translation>Records: </translation>
    </message>
    <message>
        <source>生成于 </source>
        <translation>Made </translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>Export report</translation>
    </message>
    <message>
        <source>PDF 报告 (*.pdf);;CSV 文件 (*.csv)</source>
        <translation>PDF reports (*.pdf);;CSV files (*.csv)</translation>
    </message>
    <message>
        <source>报告未导出：</source>
        <translation>The report was not exported: </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>报告已导出到“%1”。</source>
        <translation>The report was exported to &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>工作中</source>
        <translation>Working</translation>
    </message>
    <message>
        <source>故障</source>
        <translation>Fault</translation>
    </message>
    <message>
        <source>空闲</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>（未记）</source>
        <translation>(not recorded)</translation>
    </message>
    <message>
        <source>完成 %1</source>
        <translation>Done %1</translation>
    </message>
    <message>
        <source>失败 %1</source>
        <translation>Failed %1</translation>
    </message>
    <message>
        <source>中断 %1</source>
        <translation>Interrupted %1</translation>
    </message>
    <message>
        <source>近一小时 %1 台</source>
        <translation>Last hour %1</translation>
    </message>
    <message>
        <source>直通率 %1</source>
        <translation>Yield %1</translation>
    </message>
    <message>
        <source>%1&#x3000;%2&#x3000;%3 台&#x3000;最近 %4 %5</source>
        <translation>%1  %2  %3 units  last %4 %5</translation>
    </message>
    <message>
        <source>PDF 写不成</source>
        <translation>the PDF cannot be written</translation>
    </message>
    <message>
        <source>文件太大，不是工位配置文件</source>
        <translation>The file is too large for a station file</translation>
    </message>
    <message>
        <source>不是工位配置文件（应是“保存工位配置…”保存的文件）</source>
        <translation>Not a station file (one saved with &quot;Save station file…&quot;)</translation>
    </message>
    <message>
        <source>这个工位配置文件来自更新的版本，请升级本程序</source>
        <translation>This station file comes from a newer version; please upgrade this program</translation>
    </message>
    <message>
        <source>无法读取（不存在，或不是普通文件）</source>
        <translation>cannot be read (missing, or not a regular file)</translation>
    </message>
    <message>
        <source>工位配置文件“</source>
        <translation>Station file &quot;</translation>
    </message>
    <message>
        <source>”：</source>
        <translation>&quot;: </translation>
    </message>
    <message>
        <source>工位配置 (*.kx9station);;所有文件 (*)</source>
        <translation>Station files (*.kx9station);;All files (*)</translation>
    </message>
    <message>
        <source>保存工位配置</source>
        <translation>Save station file</translation>
    </message>
    <message>
        <source>打开工位配置</source>
        <translation>Open station file</translation>
    </message>
    <message>
        <source>工位配置已保存到“</source>
        <translation>The station file was saved to &quot;</translation>
    </message>
    <message>
        <source>”。
其中没有数据库密码：每个工位用 PGPASSWORD 或 pgpass 文件提供。</source>
        <translation>&quot;.
It holds no database password: each station gives it with PGPASSWORD or a pgpass file.</translation>
    </message>
    <message>
        <source>数据库密码已记下（只在本次运行中使用，不显示、不保存）</source>
        <translation>Database password noted (used in this run only, never shown or saved)</translation>
    </message>
    <message>
        <source>（未连接）</source>
        <translation>(not connected)</translation>
    </message>
    <message>
        <source>请填写串口名，例如 COM12、/dev/ttyUSB3 或 demo:861234567890001</source>
        <translation>Enter a port name, e.g. COM12, /dev/ttyUSB3 or demo:861234567890001</translation>
    </message>
    <message>
        <source>15位IMEI</source>
        <translation>15-digit IMEI</translation>
    </message>
    <message>
        <source>中断</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>导出CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>开始后在这里显示记录</source>
        <translation>The records show here once started</translation>
    </message>
    <message>
        <source>IMEI 请填写完整的15位数字</source>
        <translation>Enter the IMEI as all 15 digits</translation>
    </message>
    <message>
        <source>记录读不出：</source>
        <translation>The records cannot be read: </translation>
    </message>
    <message>
        <source>最新的 %1 条（最新在前）</source>
        <translation>The newest %1 (newest first)</translation>
    </message>
    <message>
        <source>%1 条（最新在前）</source>
        <translation>%1 (newest first)</translation>
    </message>
    <message>
        <source>记录在配置站开始后打开，请先开始。</source>
        <translation>The records open once the station starts; start it first.</translation>
    </message>
    <message>
        <source>IMEI 请填写完整的15位数字，或清空。</source>
        <translation>Enter the IMEI as all 15 digits, or clear it.</translation>
    </message>
    <message>
        <source>导出记录</source>
        <translation>Export records</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>记录读不出，未导出：</source>
        <translation>The records cannot be read; nothing exported: </translation>
    </message>
    <message>
        <source>已导出 %1 条记录到“%2”。</source>
        <translation>Exported %1 records to &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1项与写入的不同：%2%3，详见记录</source>
        <translation>%1 fields differ from those written: %2%3; see the records</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source> 等</source>
        <translation> and more</translation>
    </message>
    <message>
        <source>…，详见记录</source>
        <translation>…; see the records</translation>
    </message>
    <message>
        <source>上一台 IMEI %1 失败：回读后应答的是另一台设备，请找出并重做</source>
        <translation>The last unit, IMEI %1, failed: another unit answered the read-back; find it and redo it</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>串口打不开</source>
        <translation>The port does not open</translation>
    </message>
    <message>
        <source>请检查串口和连接线</source>
        <translation>Check the port and the cable</translation>
    </message>
    <message>
        <source>设备正在重启</source>
        <translation>The unit is restarting</translation>
    </message>
    <message>
        <source>正在读回配置</source>
        <translation>Reading the configuration back</translation>
    </message>
    <message>
        <source>请勿取下设备</source>
        <translation>Do not remove the unit</translation>
    </message>
    <message>
        <source>请扫码</source>
        <translation>Scan the label</translation>
    </message>
    <message>
        <source>请扫描这台设备标签上的 IMEI 条码</source>
        <translation>Scan the IMEI barcode on this unit&apos;s label</translation>
    </message>
    <message>
        <source>等待设备</source>
        <translation>Waiting for a unit</translation>
    </message>
    <message>
        <source>准备中</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>请放入设备</source>
        <translation>Put in a unit</translation>
    </message>
    <message>
        <source>请更换设备</source>
        <translation>Change the unit</translation>
    </message>
    <message>
        <source>完成于 %1，用时 %2</source>
        <translation>Done at %1 in %2</translation>
    </message>
    <message>
        <source>请取下设备，稍后重新配置</source>
        <translation>Remove the unit; configure it again later</translation>
    </message>
    <message>
        <source>失败阶段：</source>
        <translation>Failed at: </translation>
    </message>
    <message>
        <source>记录暂存在本机，数据库恢复后自动补传</source>
        <translation>Records kept on this computer; sent on when the database is back</translation>
    </message>
    <message>
        <source>数据库拒绝写入记录，暂存在本机，修好之前不会自动补传</source>
        <translation>The database refused the records; kept on this computer, not sent on until it is fixed</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>阶段</source>
        <translation>Stage</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>用时</source>
        <translation>Time taken</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>固件版本</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>配置站</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>正在配置</source>
        <translation>Configuring</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>扫码：设备标签上的 IMEI 条码</source>
        <translation>Scan: the IMEI barcode on the unit&apos;s label</translation>
    </message>
    <message>
        <source>%1 台设备的记录暂存在本机（%2），数据库连不上；恢复后自动补传，不必重做设备</source>
        <translation>The records of %1 units are kept on this computer (%2): the database is unreachable; they are sent on once it is back, no unit needs redoing</translation>
    </message>
    <message>
        <source>%1 台设备的记录暂存在本机（%2）。%3，修好之前不会自动补传</source>
        <translation>The records of %1 units are kept on this computer (%2). %3; not sent on until that is fixed</translation>
    </message>
    <message>
        <source>跳过 %1</source>
        <translation>Skipped %1</translation>
    </message>
    <message>
        <source>每小时 </source>
        <translation>Per hour </translation>
    </message>
    <message>
        <source> 台</source>
        <translation> units</translation>
    </message>
    <message>
        <source>扫到的不是 IMEI：</source>
        <translation>The scan is not an IMEI: </translation>
    </message>
    <message>
        <source>已扫标签 </source>
        <translation>Label scanned </translation>
    </message>
    <message>
        <source>交接：</source>
        <translation>Hand-over: </translation>
    </message>
    <message>
        <source>记录“</source>
        <translation>Records &quot;</translation>
    </message>
    <message>
        <source>”无法使用：</source>
        <translation>&quot; cannot be used: </translation>
    </message>
    <message>
        <source>%1“%2”：</source>
        <translation>%1 &quot;%2&quot;: </translation>
    </message>
    <message>
        <source>超过%1MB</source>
        <translation>over %1 MB</translation>
    </message>
    <message>
        <source>是空文件</source>
        <translation>is empty</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate: </translation>
    </message>
    <message>
        <source>请填写 50 到 4000000 之间的整数，不是“%1”</source>
        <translation>enter a whole number from 50 to 4000000, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>数据位：</source>
        <translation>Data bits: </translation>
    </message>
    <message>
        <source>请选择 5、6、7 或 8</source>
        <translation>choose 5, 6, 7 or 8</translation>
    </message>
    <message>
        <source>校验位：</source>
        <translation>Parity: </translation>
    </message>
    <message>
        <source>请选择 NONE、ODD 或 EVEN</source>
        <translation>choose NONE, ODD or EVEN</translation>
    </message>
    <message>
        <source>停止位：</source>
        <translation>Stop bits: </translation>
    </message>
    <message>
        <source>请选择 1、1.5 或 2</source>
        <translation>choose 1, 1.5 or 2</translation>
    </message>
    <message>
        <source>模板文件</source>
        <translation>Template file</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>请选择模板文件（导出的配置文件，可含占位符）</source>
        <translation>choose a template file (an exported configuration file, placeholders allowed)</translation>
    </message>
    <message>
        <source>数值文件</source>
        <translation>Values file</translation>
    </message>
    <message>
        <source>最多 %1 字节的一行文字</source>
        <translation>one line of at most %1 bytes</translation>
    </message>
    <message>
        <source>串口：</source>
        <translation>Ports: </translation>
    </message>
    <message>
        <source>请至少勾选一个串口（或选“自动加入新串口”）</source>
        <translation>check at least one port (or &quot;Add new ports&quot;)</translation>
    </message>
    <message>
        <source>ENGINE_WORDS</source>
        <translation>AS_THEY_ARE</translation>
    </message>
    <message>
        <source>查询设备</source>
        <translation>Query unit</translation>
    </message>
    <message>
        <source>查找数值</source>
        <translation>Look up values</translation>
    </message>
    <message>
        <source>检查配置</source>
        <translation>Check configuration</translation>
    </message>
    <message>
        <source>写入配置</source>
        <translation>Write configuration</translation>
    </message>
    <message>
        <source>等待重启</source>
        <translation>Wait for restart</translation>
    </message>
    <message>
        <source>回读校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>保存记录</source>
        <translation>Save record</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>这个数据库账号没有记录表的权限，请数据库管理员授权</source>
        <translation>This database account has no rights on the records table; ask the database administrator to grant them</translation>
    </message>
    <message>
        <source>数据库是只读的</source>
        <translation>The database is read-only</translation>
    </message>
    <message>
        <source>数据库服务器的磁盘已满</source>
        <translation>The database server&apos;s disk is full</translation>
    </message>
    <message>
        <source>与已有的记录冲突</source>
        <translation>Conflicts with a record already there</translation>
    </message>
    <message>
        <source>数据库拒绝登录：用户名或密码不对</source>
        <translation>The database refused the login: wrong user name or password</translation>
    </message>
    <message>
        <source>数据库拒绝登录：这个账号不允许从这里登录</source>
        <translation>The database refused the login: this account may not log in from here</translation>
    </message>
    <message>
        <source>数据库不存在</source>
        <translation>The database does not exist</translation>
    </message>
    <message>
        <source>数据库拒绝登录（用户名、密码或数据库名不对）</source>
        <translation>The database refused the login (wrong user name, password or database name)</translation>
    </message>
    <message>
        <source>记录不符合数据库的约束</source>
        <translation>The record breaks a constraint of the database</translation>
    </message>
    <message>
        <source>数据库不接受记录表的写法（表或列不对）</source>
        <translation>The database does not take the records table as written (wrong table or columns)</translation>
    </message>
    <message>
        <source>数据库服务器资源不足</source>
        <translation>The database server is out of resources</translation>
    </message>
    <message>
        <source>超出了数据库的限制</source>
        <translation>A limit of the database was exceeded</translation>
    </message>
    <message>
        <source>没有权限写入记录文件</source>
        <translation>No permission to write the records file</translation>
    </message>
    <message>
        <source>记录文件是只读的</source>
        <translation>The records file is read-only</translation>
    </message>
    <message>
        <source>读写记录文件时出错</source>
        <translation>Reading or writing the records file failed</translation>
    </message>
    <message>
        <source>记录文件已损坏</source>
        <translation>The records file is damaged</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>记录文件打不开：所在文件夹不存在或不能写入</source>
        <translation>The records file does not open: its folder is missing or not writable</translation>
    </message>
    <message>
        <source>没有权限使用记录文件</source>
        <translation>No permission to use the records file</translation>
    </message>
    <message>
        <source>这个文件不是记录数据库</source>
        <translation>This file is not a records database</translation>
    </message>
    <message>
        <source>数据库拒绝了这个操作</source>
        <translation>The database refused this</translation>
    </message>
    <message>
        <source>找到并重做那台设备后，点这里关掉</source>
        <translation>Click here to close once that unit is found and redone</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>批量配置站 — </source>
        <translation>Provisioning station — </translation>
    </message>
    <message>
        <source>勾选串口，按“开始”：每个串口一块，显示设备在做什么、下一步该做什么。</source>
        <translation>Check the ports and press &quot;Start&quot;: one tile per port shows what its unit is doing and what to do next.</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set-up</translation>
    </message>
    <message>
        <source>导出的配置文件，文字项可含 ${imei}、${列名} 等占位符</source>
        <translation>An exported configuration file; its text fields may hold placeholders such as ${imei} or ${column}</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>可不选：CSV UTF-8，首行为列名，imei 列为键</source>
        <translation>Optional: CSV in UTF-8, column names in the first row, keyed by the imei column</translation>
    </message>
    <message>
        <source>SQLite 记录文件，或 postgresql://用户@主机:端口/数据库（密码请用 PGPASSWORD 或 ~/.pgpass）</source>
        <translation>An SQLite records file, or postgresql://user@host:port/database (give the password with PGPASSWORD or ~/.pgpass)</translation>
    </message>
    <message>
        <source>写入后回读校验</source>
        <translation>Verify after write</translation>
    </message>
    <message>
        <source>跳过已用同样配置完成的设备</source>
        <translation>Skip units done with this configuration</translation>
    </message>
    <message>
        <source>扫码核对标签</source>
        <translation>Check the label by scan</translation>
    </message>
    <message>
        <source>每台设备先扫它标签上的 IMEI 条码，与设备应答的 IMEI 不符就不写入</source>
        <translation>Each unit&apos;s label IMEI barcode is scanned first; a unit whose IMEI differs is not written</translation>
    </message>
    <message>
        <source>可不填：每台的记录另交一份，文件夹或 http(s):// 地址</source>
        <translation>Optional: a copy of each unit&apos;s record goes to a folder or an http(s):// address</translation>
    </message>
    <message>
        <source>交接</source>
        <translation>Hand-over</translation>
    </message>
    <message>
        <source>打开工位配置…</source>
        <translation>Open station file…</translation>
    </message>
    <message>
        <source>保存工位配置…</source>
        <translation>Save station file…</translation>
    </message>
    <message>
        <source>读入线体工程师给的工位配置文件：模板、数值、记录位置、工单、操作员、串口和参数</source>
        <translation>Reads the station file the line engineer gave: template, values, records, work order, operator, ports and settings</translation>
    </message>
    <message>
        <source>设备应答OK后重启，过这么久才开始回读配置；之后每1秒无数据就再读，最多60秒</source>
        <translation>After its OK the unit restarts; the read-back starts after this wait, then asks again after each 1 s without data, for up to 60 s</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>应答超时</source>
        <translation>Reply time-out</translation>
    </message>
    <message>
        <source>重启等待</source>
        <translation>Restart wait</translation>
    </message>
    <message>
        <source>选择模板文件</source>
        <translation>Choose template file</translation>
    </message>
    <message>
        <source>配置文件 (*.txt);;所有文件 (*)</source>
        <translation>Configuration files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>选择数值文件</source>
        <translation>Choose values file</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv);;所有文件 (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>选择记录文件</source>
        <translation>Choose records file</translation>
    </message>
    <message>
        <source>SQLite 记录 (*.sqlite *.db);;所有文件 (*)</source>
        <translation>SQLite records (*.sqlite *.db);;All files (*)</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>自动加入新串口</source>
        <translation>Add new ports</translation>
    </message>
    <message>
        <source>COM12、/dev/ttyUSB3 或 demo:IMEI</source>
        <translation>COM12, /dev/ttyUSB3 or demo:IMEI</translation>
    </message>
    <message>
        <source>demo:15位IMEI 是程序内的模拟设备，可试用配置站；后面可加 :silent、:error、:store-other、:restart=秒、:swap=IMEI</source>
        <translation>demo:15-digit IMEI is a simulated unit inside the program for trying the station; it may be followed by :silent, :error, :store-other, :restart=seconds, :swap=IMEI</translation>
    </message>
    <message>
        <source>加入</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>正在准备…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>有 %1 台设备正在配置。%2会中断它们，记录中记为“中断”，这些设备需要重新配置。
按“确定”%2，按“取消”继续配置。</source>
        <translation>%1 units are being configured. %2 interrupts them; they are recorded as &quot;Interrupted&quot; and need configuring again.
Press &quot;OK&quot; to %2, &quot;Cancel&quot; to go on configuring.</translation>
    </message>
    <message>
        <source>警告！</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>无法开始：
</source>
        <translation>Cannot start:
</translation>
    </message>
    <message>
        <source>配置站无法开始，请先改正：
</source>
        <translation>The station cannot start; correct these first:
</translation>
    </message>
    <message>
        <source>记录数据库连不上：</source>
        <translation>The records database is unreachable: </translation>
    </message>
    <message>
        <source>

按“确定”照常开始：记录暂存在本机，数据库恢复后自动补传，不必重做设备。
按“取消”不开始。</source>
        <translation>

Press &quot;OK&quot; to start anyway: records are kept on this computer and sent on once the database is back, no unit needs redoing.
Press &quot;Cancel&quot; not to start.</translation>
    </message>
    <message>
        <source>模板：</source>
        <translation>Template: </translation>
    </message>
    <message>
        <source>&#x3000;数值：</source>
        <translation>  Values: </translation>
    </message>
    <message>
        <source>&#x3000;记录：</source>
        <translation>  Records: </translation>
    </message>
    <message>
        <source>&#x3000;操作员：</source>
        <translation>  Operator: </translation>
    </message>
    <message>
        <source>&#x3000;回读校验：</source>
        <translation>  Verify: </translation>
    </message>
    <message>
        <source>开</source>
        <translation>on</translation>
    </message>
    <message>
        <source>关</source>
        <translation>off</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>Close the window</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>生产</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>批量配置站…</source>
        <translation>Provisioning station…</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>当前未启用串口1，写入配置可能会导致无法再次设置模块参数！！请务必确认！！，按“确定”写入配置，按“取消”终止写入</source>
        <translation>Serial port 1 is disabled: after this write the module may no longer be configurable! Please make sure! Press &quot;OK&quot; to write the configuration, &quot;Cancel&quot; to stop.</translation>
    </message>
    <message>
        <source>以下参数有误，未写入配置：</source>
        <translation>These parameters are wrong; the configuration was not written:</translation>
    </message>
    <message>
        <source>以下参数有误，未导出配置：</source>
        <translation>These parameters are wrong; the configuration was not exported:</translation>
    </message>
    <message>
        <source>配置文件 (*.txt)</source>
        <translation>Configuration files (*.txt)</translation>
    </message>
    <message>
        <source>
……（共%1处）</source>
        <translation>
… (%1 in all)</translation>
    </message>
    <message>
        <source>警告！</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>保存日志</source>
        <translation>Save log</translation>
    </message>
    <message>
        <source>Qelvar 技术支持
电话：400-000-0000
https://www.example.com
www.example.com/kx9
support@example.com</source>
        <translation>Qelvar technical support
Phone: 400-000-0000
https://www.example.com
www.example.com/kx9
support@example.com</translation>
    </message>
    <message>
        <source>本软件版权归 Qelvar 科技所有，未经许可不得复制或传播。</source>
        <translation>This software is the property of Qelvar Technology; it may not be copied or distributed without permission.</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>PC端串口设置：</source>
        <translation>PC serial port:</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>数据位|校验位|停止位</source>
        <translation>Data|Parity|Stop</translation>
    </message>
    <message>
        <source>查询IMEI号</source>
        <translation>Query IMEI</translation>
    </message>
    <message>
        <source>写入配置</source>
        <translation>Write config</translation>
    </message>
    <message>
        <source>读取配置</source>
        <translation>Read config</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>查询信号强度</source>
        <translation>Signal strength</translation>
    </message>
    <message>
        <source>查询固件版本</source>
        <translation>Query version</translation>
    </message>
    <message>
        <source>查询ICCID号</source>
        <translation>Query ICCID</translation>
    </message>
    <message>
        <source>查询项目名称</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>查询基站定位</source>
        <translation>Cell location</translation>
    </message>
    <message>
        <source>查询VBATT电压</source>
        <translation>VBATT voltage</translation>
    </message>
    <message>
        <source>导出配置参数</source>
        <translation>Export config</translation>
    </message>
    <message>
        <source>导入配置参数</source>
        <translation>Import config</translation>
    </message>
    <message>
        <source>写入后回读校验</source>
        <translation>Verify after write</translation>
    </message>
    <message>
        <source>写入配置并收到“OK”后，待模块重启完毕自动读取配置，逐项核对是否与写入的一致</source>
        <translation>After a write answered &quot;OK&quot;, read the configuration back once the module has restarted and compare it item by item with what was written</translation>
    </message>
    <message>
        <source>时间戳</source>
        <translation>Timestamp</translation>
    </message>
    <message>
        <source>RX：</source>
        <translation>RX:</translation>
    </message>
    <message>
        <source>清除接收</source>
        <translation>Clear RX</translation>
    </message>
    <message>
        <source>复位计数</source>
        <translation>Reset count</translation>
    </message>
    <message>
        <source>保存日志…</source>
        <translation>Save log…</translation>
    </message>
    <message>
        <source>TX：</source>
        <translation>TX:</translation>
    </message>
    <message>
        <source>清除发送</source>
        <translation>Clear TX</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>关闭串口</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>不启动该串口，可能会造成无法再次设置模块参数！！请务必确认！！点击“确定”按键可以切换，点击“取消”按键，不进行切换操作！！</source>
        <translation>Disabling this port may leave the module impossible to configure again! Please make sure! Click &quot;OK&quot; to switch it off, &quot;Cancel&quot; to leave it as it is!</translation>
    </message>
    <message>
        <source>单片机控制</source>
        <translation>MCU control</translation>
    </message>
    <message>
        <source>透传</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>不加</source>
        <translation>No</translation>
    </message>
    <message>
        <source>加</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>不换</source>
        <translation>No conversion</translation>
    </message>
    <message>
        <source>转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>On</translation>
    </message>
    <message>
        <source>如果启用数据流模板，选择不换</source>
        <translation>With data-flow templates, choose &quot;No conversion&quot;</translation>
    </message>
    <message>
        <source>提示：范围1-n</source>
        <translation>Range 1-n</translation>
    </message>
    <message>
        <source>提示：0为不启用</source>
        <translation>0: not used</translation>
    </message>
    <message>
        <source>单位mS 默认25mS，范围10-2000</source>
        <translation>ms, default 25 ms, range 10-2000</translation>
    </message>
    <message>
        <source>单位mS 默认0mS，范围10-2000</source>
        <translation>ms, default 0 ms, range 10-2000</translation>
    </message>
    <message>
        <source>不启用</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>提示：485方向控制GPIO</source>
        <translation>GPIO for the 485 direction</translation>
    </message>
    <message>
        <source>6-1800（秒）</source>
        <translation>6-1800 (s)</translation>
    </message>
    <message>
        <source>自动注册</source>
        <translation>Auto-register</translation>
    </message>
    <message>
        <source>一型一密</source>
        <translation>Per product</translation>
    </message>
    <message>
        <source>一机一密</source>
        <translation>Per device</translation>
    </message>
    <message>
        <source>基础版</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>高级版</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>提交请求方法</source>
        <translation>Request method</translation>
    </message>
    <message>
        <source>BASIC验证，账号‘:’密码</source>
        <translation>Basic auth, user:password</translation>
    </message>
    <message>
        <source>HTTP请求报文头部</source>
        <translation>HTTP request header</translation>
    </message>
    <message>
        <source>持久会话</source>
        <translation>Persistent session</translation>
    </message>
    <message>
        <source>离线自动销毁</source>
        <translation>Clean on disconnect</translation>
    </message>
    <message>
        <source>（秒），默认300</source>
        <translation>(s), default 300</translation>
    </message>
    <message>
        <source>（秒），默认1800，范围60-3600</source>
        <translation>(s), default 1800, range 60-3600</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>60-1800（秒）</source>
        <translation>60-1800 (s)</translation>
    </message>
    <message>
        <source>6-300（秒），0表示关闭</source>
        <translation>6-300 (s), 0: off</translation>
    </message>
    <message>
        <source>1-65535（秒），非被动模式留空</source>
        <translation>1-65535 (s), empty unless passive</translation>
    </message>
    <message>
        <source>1-15（秒），非被动模式留空</source>
        <translation>1-15 (s), empty unless passive</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>阿里云</source>
        <translation>Alibaba Cloud</translation>
    </message>
    <message>
        <source>注册类型：</source>
        <translation>Registration type:</translation>
    </message>
    <message>
        <source>链接保活：</source>
        <translation>Keep-alive:</translation>
    </message>
    <message>
        <source>自动任务间隔：</source>
        <translation>Auto task interval:</translation>
    </message>
    <message>
        <source>地域代码：</source>
        <translation>Region code:</translation>
    </message>
    <message>
        <source>Endpoint：</source>
        <translation>Endpoint:</translation>
    </message>
    <message>
        <source>ID：</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>Secret：</source>
        <translation>Secret:</translation>
    </message>
    <message>
        <source>Name：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>MQTT保存会话标志：</source>
        <translation>MQTT session flag:</translation>
    </message>
    <message>
        <source>MQTT的QOS级别：</source>
        <translation>MQTT QoS level:</translation>
    </message>
    <message>
        <source>Transport：</source>
        <translation>Transport:</translation>
    </message>
    <message>
        <source>串口ID：</source>
        <translation>Serial port ID:</translation>
    </message>
    <message>
        <source>订阅主题：</source>
        <translation>Subscribe topic:</translation>
    </message>
    <message>
        <source>发布主题：</source>
        <translation>Publish topic:</translation>
    </message>
    <message>
        <source>遗嘱：</source>
        <translation>Will:</translation>
    </message>
    <message>
        <source>地域：</source>
        <translation>Region:</translation>
    </message>
    <message>
        <source>SecretID：</source>
        <translation>SecretID:</translation>
    </message>
    <message>
        <source>SecretKey：</source>
        <translation>SecretKey:</translation>
    </message>
    <message>
        <source>会话标志：</source>
        <translation>Session flag:</translation>
    </message>
    <message>
        <source>QOS级别：</source>
        <translation>QoS level:</translation>
    </message>
    <message>
        <source> 添加执行指令</source>
        <translation> Add command</translation>
    </message>
    <message>
        <source>单位mS，范围1-10000</source>
        <translation>ms, range 1-10000</translation>
    </message>
    <message>
        <source>最多只能添加24条命令！</source>
        <translation>At most 24 commands can be added!</translation>
    </message>
    <message>
        <source>请先选择串口！</source>
        <translation>Choose a serial port first!</translation>
    </message>
    <message>
        <source>串口名称不能含有逗号！</source>
        <translation>A port name cannot contain a comma!</translation>
    </message>
    <message>
        <source>生产看板…</source>
        <translation>Line overview…</translation>
    </message>
</context>
<context>
    <name>TStatusLine</name>
    <message>
        <source>串口 %1 已断开，正在等待重新连接（还等 %2:%3）</source>
        <translation>Port %1 lost, waiting for it to come back (%2:%3 left)</translation>
    </message>
    <message>
        <source>串口已关闭</source>
        <translation>Port closed</translation>
    </message>
    <message>
        <source>串口 %1 已打开</source>
        <translation>Port %1 open</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>，断开过 %1 次，已自动重新连接 %2 次</source>
        <translation>, lost %1 times, reconnected %2 times</translation>
    </message>
    <message>
        <source>接收 %1  发送 %2</source>
        <translation>In %1  Out %2</translation>
    </message>
    <message>
        <source>写入后回读校验：模块重启中，%1 秒后读取配置</source>
        <translation>Read-back check: the unit is restarting, reading in %1 s</translation>
    </message>
    <message>
        <source>写入后回读校验：正在读取配置（最多还等 %1 秒）</source>
        <translation>Read-back check: reading the configuration (at most %1 s more)</translation>
    </message>
</context>
<context>
    <name>TTrafficView</name>
    <message>
        <source>（此行共 %1 字节，日志只显示了前 %2 字节）</source>
        <translation>(this line has %1 bytes; the log shows the first %2)</translation>
    </message>
</context>
<context>
    <name>TechnicianTools</name>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>对比设备</source>
        <translation>Compare device</translation>
    </message>
    <message>
        <source>读取设备中的配置（页面不变），逐项列出页面与设备不同的参数</source>
        <translation>Reads the device&apos;s configuration (the pages stay) and lists each parameter where the pages and the device differ</translation>
    </message>
    <message>
        <source>另存为配置文件…</source>
        <translation>Save as configuration file…</translation>
    </message>
    <message>
        <source>设备状态</source>
        <translation>Device status</translation>
    </message>
    <message>
        <source>快捷指令</source>
        <translation>Quick commands</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>串口未打开</source>
        <translation>the port is not open</translation>
    </message>
    <message>
        <source>正在写入配置或回读校验</source>
        <translation>writing or verifying the configuration</translation>
    </message>
    <message>
        <source>正在接收配置</source>
        <translation>receiving a configuration</translation>
    </message>
    <message>
        <source>正在查询设备状态</source>
        <translation>querying the device status</translation>
    </message>
    <message>
        <source>正在对比设备</source>
        <translation>comparing with the device</translation>
    </message>
    <message>
        <source>正在定时发送</source>
        <translation>timed send running</translation>
    </message>
    <message>
        <source>正在发送文件</source>
        <translation>sending a file</translation>
    </message>
    <message>
        <source>对话框未关闭</source>
        <translation>a dialog is open</translation>
    </message>
    <message>
        <source>另存为配置文件</source>
        <translation>Save as configuration file</translation>
    </message>
    <message>
        <source>配置文件 (*.txt)</source>
        <translation>Configuration files (*.txt)</translation>
    </message>
</context>
<context>
    <name>TimedSend</name>
    <message>
        <source>定时发送</source>
        <translation>Timed send</translation>
    </message>
    <message>
        <source>按间隔重复发送发送区的内容；发送其他内容或串口关闭时停止</source>
        <translation>Sends the send box&apos;s content again at each interval; stops when something else is sent or the port closes</translation>
    </message>
    <message>
        <source>发送区为空，无法定时发送。</source>
        <translation>The send box is empty: nothing to send on a timer.</translation>
    </message>
</context>
<context>
    <name>Titles</name>
    <message>
        <source>Qelvar KX9-LA&amp;LB参数设置软件V1.2</source>
        <translation>Qelvar KX9-LA&amp;LB Configuration Tool V1.2</translation>
    </message>
    <message>
        <source>Qelvar KX9-LA&amp;LB参数设置软件V1.2  20201022</source>
        <translation>Qelvar KX9-LA&amp;LB Configuration Tool V1.2  20201022</translation>
    </message>
</context>
</TS>
