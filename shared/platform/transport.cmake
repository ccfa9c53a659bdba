# message transport and single instance
