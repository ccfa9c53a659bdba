# message transport and single instance
target_sources(ot_platform PRIVATE MessageTransport.cpp SingleInstance.cpp)
