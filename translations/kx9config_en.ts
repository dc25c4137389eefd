<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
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
