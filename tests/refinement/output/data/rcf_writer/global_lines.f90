! Expected lines of the control-file head for rcf_writer_test.cpp: the values the test gives
! the model, written with the formats of the file's lines.
! gfortran global_lines.f90 -o g && ./g > global_lines.txt
program global_lines
  implicit none
  character(len=256) :: line
  integer :: flags(2) = (/1, 0/)
  write(*,'(A,G14.4)') '! Current global Chi2 (Bragg contrib.) = ', 1234.567
  write(*,'(A,G14.4)') '! Current global Chi2 (Bragg contrib.) = ', 0.000123456
  write(line,'(A,I5,6X,90I2)') 'NPATT  ', 2, flags
  write(*,'(A)') trim(line)//' <- Flags for patterns (1:refined, 0: excluded)'
  write(*,'(A,90F6.3)') 'W_PAT  ', 0.25, 0.75
  write(*,'(17I4)') 2, 0, 0, 0, 0, 0, 1
  write(*,'(14I4,A,I2)') 0, 5, -3, 1, 0, 1, 3, 0, 0, 0, 0, 0, 0, 0, '  !-> Patt#:', 1
  write(*,'(A,6F9.4,A)') 'WGHT ', 0.2, 0.01, 0.0, 0.0, 0.0, 1.0/3.0, '  fixed'
  write(*,'(6I4)') 0, 1, 1, -2, 0, 0
  write(*,'(2F9.6,F9.5,F9.3,3F8.4,F8.2,1X,F9.4,F8.4)') 1.54056, 1.54439, -0.5, 40.0, 8.0, 0.8, -0.3, 20.0, 0.0, 0.0
  write(line,'(A,I5,6X,90I2)') 'NPATT  ', 1, flags(1:1)
  write(*,'(A)') trim(line)//' <- Flags for patterns (1:refined, 0: excluded)'
end program global_lines
