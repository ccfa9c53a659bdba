# Message transport, single instance and starting the other program, proven
# between real processes: two helper programs play the other side.
add_executable(TransportPeer TransportPeer.cpp)
target_link_libraries(TransportPeer PRIVATE ot_platform)
add_executable(TransportInstanceProgram TransportInstanceProgram.cpp)
target_link_libraries(TransportInstanceProgram PRIVATE ot_platform)
set_target_properties(TransportPeer TransportInstanceProgram PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

orvel_add_test(transport_tests
  SOURCES MessageTransportTest.cpp SingleInstanceTransportTest.cpp OtherProgramTransportTest.cpp
  LIBS ot_shared ot_testsupport Qt6::Test
  LABELS "unit;sanitize")
add_dependencies(transport_tests TransportPeer TransportInstanceProgram)
target_compile_definitions(transport_tests PRIVATE
  ORVEL_TRANSPORT_PEER="$<TARGET_FILE:TransportPeer>"
  ORVEL_INSTANCE_PROGRAM="$<TARGET_FILE:TransportInstanceProgram>")
