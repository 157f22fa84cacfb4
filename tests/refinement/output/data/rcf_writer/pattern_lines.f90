! Expected number lines of the pattern blocks for rcf_pattern_blocks_test.cpp, written with
! the formats of the file's lines from the values the test gives the model.
! gfortran pattern_lines.f90 -o p && ./p > pattern_lines.txt
program pattern_lines
  implicit none
  integer :: k
  ! 1-2 time of flight: Bkpos line, zero line (bank angle 145.0 in parameter 9)
  write(*,'(F12.3,F8.2,I6)') 5000.0, 4.0, 0
  write(*,'(3(F10.3,f8.2),f10.3,i4)') -7.5, 11.0, 6350.2, 21.0, -2.25, 0.0, 145.0
  ! 3 shift line of Res 5
  write(*,'(A,4F14.5)') '!', 1.5-7.5, 6000.0+6350.2, -1.0-2.25, 145.0
  ! 4-5 Npr 10 values and codes
  write(*,'(5F14.4,/,5F14.2)') 0.1, 0.2, 0.3, 0.4, 0.5, 31.0, 0.0, 0.0, 41.0, 0.0
  ! 6-7 Nba -6 points without codes, Nba 6 with codes (first point)
  write(*,'(2(1X,F14.4))') 10.0, 100.5
  write(*,'(2(1X,F14.4),F14.2)') 10.0, 100.5, 51.0
  ! 8 excluded region
  write(*,'(2F12.2)') 0.0, 5.5
  ! 9-10 scattering factor name line and coefficient line
  write(*,'(A,1X,F10.5,1X,F10.5,I4)') 'Fe3+', -1.2, 3.4, 1
  write(*,'(8(F12.5,1X),F12.5)') (real(k)*0.5, k=1,9)
  ! 11 table point
  write(*,'(F8.3,1X,F12.5)') 0.1, 25.3
  ! 12 constant-wavelength zero line
  write(*,'(3(F9.5,f7.1),f9.6,f8.2,i4)') 0.0123, 11.0, 0.0, 0.0, -0.0012, 21.0, 1.5406, 0.0, 3
  ! 13 microabsorption
  write(*,'(3(F8.4,F8.2))') 0.9, 0.0, 0.1, 31.0, 0.2, 0.0
  ! 14-15 background profiles
  write(*,'(I4,10F12.4)') 2, 1.25, 0.5
  write(*,'(4X,10F12.4)') 61.0, 0.0
  ! 16 Fourier window
  write(*,'(F10.2,A,I3)') 300.0, '    Window for Fourier filtering for Pattern#', 3
  ! 17-18 background group (coefficients 1-6)
  write(*,'(6F12.3,/,6F12.2)') 100.0, -2.5, 0.125, 0.0, 0.0, 7.0, 71.0, 81.0, 0.0, 0.0, 0.0, 0.0
  ! 19 Laue counts line
  write(*,'(4I10,3F17.5)') 2, 1, 1, 1, 0.05, 0.8, 0.001
  ! 20 histogram point
  write(*,'(2F15.5,F15.2)') 0.8, 1.0, 91.0
  ! 21 Chebychev range
  write(*,'(3F15.5)') 0.5, 3.0, 1.0
  ! 22 energy zero line
  write(*,'(3(F10.5,f8.2),f10.3,i4)') 0.01, 0.0, 1.2, 11.0, 0.0, 0.0, 90.0
end program pattern_lines
